// The program's resources: every *.cwrc script in resources/, compiled into
// the program and merged into one store at first use.
#pragma once

#include "resources/resourcescript.h"

#include <QStringList>

class CResourceStore {
public:
    static const CResourceStore& Instance();

    // Null when the id is not defined.
    const QString* FindString(unsigned id) const;
    const CMenuDef* FindMenu(unsigned id) const;
    const CAcceleratorDef* FindAccelerators(unsigned id) const;
    const CToolbarDef* FindToolbar(unsigned id) const;
    const CDialogDef* FindDialog(unsigned id) const;

    // Syntax errors and duplicate definitions found while loading; the tests
    // of resources/ require both to be empty.
    const QStringList& Problems() const { return m_problems; }
    const QStringList& SourceNames() const { return m_sources; }

    // Loads scripts from the given texts (name, text); for tests.
    void Load(const QList<QPair<QString, QString>>& scripts);

    CResourceStore() = default;

private:
    CResourceScript m_all;
    QStringList m_problems;
    QStringList m_sources;
};
