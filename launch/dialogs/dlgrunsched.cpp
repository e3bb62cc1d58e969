#include "launch/dialogs/dlgrunsched.h"
