#include "launch/runpreparer.h"

RunPreparer::RunPreparer() = default;
RunPreparer::~RunPreparer() = default;
