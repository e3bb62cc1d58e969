// Marks a view as a suite window's view: the main frame shows and hides the
// Suite toolbar automatically for views that carry this tag. A suite
// window's document carries CSuiteDocTag, through which the suite opener
// finishes an opening (title marks, the in-use message).
#pragma once

class CSuiteViewTag {
public:
    virtual ~CSuiteViewTag() = default;
};

class CSuiteDocTag {
public:
    virtual ~CSuiteDocTag() = default;
    virtual void AfterOpenedByOpener(bool quiet) = 0;
};
