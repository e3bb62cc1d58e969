// One comparator or viewer program; CW_COMPARE_KIND names which.
#include "platform/compare/comparewindow.h"

int main(int argc, char** argv) { return compare::Run(compare::Kind::CW_COMPARE_KIND, argc, argv); }
