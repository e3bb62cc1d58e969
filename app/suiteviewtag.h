// Marks a view as a suite window's view: the main frame shows and hides the
// Suite toolbar automatically for views that carry this tag.
#pragma once

class CSuiteViewTag {
public:
    virtual ~CSuiteViewTag() = default;
};
