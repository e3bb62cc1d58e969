// Parser of the program's resource scripts (*.cwrc): string tables, menus,
// accelerators, toolbars and dialog templates, all addressed by number.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct CMenuItemDef {
    enum Kind { Item, Separator, Popup };
    Kind kind = Item;
    QString text;
    unsigned id = 0;
    bool grayed = false;
    bool checked = false;
    std::vector<CMenuItemDef> children;
};

struct CMenuDef {
    unsigned id = 0;
    std::vector<CMenuItemDef> items;
};

struct CAccelDef {
    QString keys; // a key sequence in portable text form, e.g. "Ctrl+G"
    unsigned id = 0;
};

struct CAcceleratorDef {
    unsigned id = 0;
    std::vector<CAccelDef> entries;
};

struct CToolbarDef {
    unsigned id = 0;
    std::vector<unsigned> buttons; // 0 is a separator
};

struct CDialogControlDef {
    QString kind; // LTEXT, EDITTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, RADIOBUTTON, GROUPBOX, COMBOBOX, LISTBOX, CONTROL
    QString text;
    int id = -1;
    QRect rect; // dialog units
    QStringList styles;
};

struct CDialogDef {
    unsigned id = 0;
    QString caption;
    QRect rect; // dialog units
    std::vector<CDialogControlDef> controls;
};

class CResourceScript {
public:
    // Parses one script; returns false and sets *error ("name:line: what")
    // on the first syntax error. Definitions parsed before the error stay.
    bool Parse(const QString& text, const QString& sourceName, QString* error);

    std::map<unsigned, QString> strings;
    std::map<unsigned, CMenuDef> menus;
    std::map<unsigned, CAcceleratorDef> accelerators;
    std::map<unsigned, CToolbarDef> toolbars;
    std::map<unsigned, CDialogDef> dialogs;
    QStringList duplicates; // "kind id" of every definition seen twice
};
