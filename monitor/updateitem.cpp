/*
 * Defines the virtual destructor out of line, for deletion through the base.
 */
#include "monitor/updateitem.h"

CUpdateItem::~CUpdateItem() = default;
