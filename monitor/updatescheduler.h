#pragma once
// A periodic refresh scheduler: at every tick it calls its update item.

class CUpdateItem;

class CUpdateScheduler
{
public:
    virtual ~CUpdateScheduler();
    virtual void Start() = 0;
    virtual void Pause() = 0;
    // Calls the update item when one is set.
    virtual void DoUpdate();
    virtual bool IsActive() const = 0;
    virtual bool IsRunning() const = 0;

protected:
    // Not owned: it points to an item embedded in the concrete scheduler.
    CUpdateItem* m_pUpdateItem = nullptr;
};
