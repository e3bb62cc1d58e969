#pragma once
// One virtual-user variable value, read through the static definition and
// label tables (ids 0 to 67).

#include <QString>
#include <QStringList>

struct VuVarDef {
    const char* key; // two letters, or null
    int type;        // 1 integer, 2 choice, 3 text
    int def;
    int min;
    int max;
    const char* defText;
};

struct VuVarLabel {
    int id;
    const char* label;
    const char* const* choices; // null-terminated, or null for integers
};

class CVUEnvironmentVar
{
  public:
    static constexpr int kCount = 68;
    enum Type { Integer = 1, Choice = 2, Text = 3 };

    int id = 0;
    int value = 0;
    int choice = 0;

    CVUEnvironmentVar() = default;
    explicit CVUEnvironmentVar(int varId, int varValue = 0, int varChoice = 0)
        : id(varId), value(varValue), choice(varChoice)
    {
    }

    void Clear() { id = value = choice = 0; }
    void Copy(const CVUEnvironmentVar& other)
    {
        if (&other != this)
            *this = other;
    }

    const VuVarDef& GetDefinition() const;
    int GetType() const;
    int GetDefault() const;
    int GetDefaultChoice() const;
    int GetMin() const;
    int GetMax() const;
    const VuVarLabel* FindLabelEntry() const;
    QString GetLabel() const;
    QString FormatValue() const;
    QString FormatLabelValue() const;
    QStringList GetChoiceTexts() const;
    void SetChoiceFromText(const QString& text);
    bool IsDefault() const;
    QString GetKey() const;
    void SetIdFromKey(const QString& key);

    bool operator==(const CVUEnvironmentVar&) const = default;

    // The label table in its display order (ends before the row with id 0).
    static const VuVarLabel* LabelTable(int* count);
};
