#pragma once
// A collection handed out by the datastore: a count and items numbered from 1.
#include <memory>

namespace vex {

template <typename T>
class IVexCollection
{
public:
    virtual ~IVexCollection() = default;
    virtual long Count() const = 0;
    // Item i, 1 <= i <= Count(); any other index throws error 8.
    virtual std::shared_ptr<T> Item(long i) const = 0;
};

template <typename T>
using IVexCollectionPtr = std::shared_ptr<IVexCollection<T>>;

} // namespace vex
