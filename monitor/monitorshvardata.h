#pragma once
// The record of a shared variable of a run: its name and its place in the
// run's table of shared variables, through which the monitor reads the
// current value and asks the run to change it. The run makes the records
// before it publishes them and never changes their name, index or table
// afterwards; the value lives in the table, which the run changes at any
// time and which answers without a lock.
//
// The monitor knows the run's table only through CMonitorShVarTable, which
// whoever feeds the run's records installs; a record without a table reads
// 0 and changes nothing.

#include "monitor/monitormutexarray.h"

#include <QString>

#include <atomic>
#include <memory>

class CMonitorUserData;

// The run's shared variables as the monitor sees them.
class CMonitorShVarTable
{
public:
    virtual ~CMonitorShVarTable() = default;
    // The current value of the variable at that index.
    virtual qint32 GetValue(int index) const = 0;
    // Applies op ('+', '-', '*', '/', '=') with operand to the variable and
    // answers its new value; a refused change (a division by zero) answers
    // the value as it stays.
    virtual qint32 Apply(int index, char op, qint32 operand) = 0;
};

class CMonitorShVarData
{
public:
    CMonitorShVarData() = default;
    CMonitorShVarData(QString name, int index, std::shared_ptr<CMonitorShVarTable> table)
        : m_name(std::move(name)), m_index(index), m_pTable(std::move(table))
    {
    }

    QString GetName() const { return m_name; }
    // The variable's current value in the run's table.
    qint32 GetValue() const { return m_pTable ? m_pTable->GetValue(m_index) : 0; }
    // Testers waiting on the variable. The scripts this program runs have
    // no command that waits on a shared variable, so nothing raises it.
    quint16 GetWaitingCount() const { return m_waitingCount.load(std::memory_order_relaxed); }
    // The testers waiting on the variable, for its "*var" look-up; none.
    CMonitorMutexArray<CMonitorUserData>* GetWaitingTesters() const { return nullptr; }
    // Asks the run to apply the operation; answers the new value.
    qint32 SetValue(char op, qint32 operand) { return m_pTable ? m_pTable->Apply(m_index, op, operand) : 0; }

    QString m_name;
    int m_index = -1; // the variable's position in the run's table
    std::shared_ptr<CMonitorShVarTable> m_pTable;
    std::atomic<quint16> m_waitingCount = 0;
};
