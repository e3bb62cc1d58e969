#pragma once
// The work a scheduler performs at each tick.

class CUpdateItem
{
public:
    virtual ~CUpdateItem();
    virtual void Update() {}
};
