/*
 * Describes virtual-user variables through two static tables and formats or parses one variable
 * against them. kDefs is indexed by id and gives key, type, default and range; kLabels lists the
 * labelled ids in display order with their choice texts. The getters go from the object's id to a
 * row of one of these tables, and the type decides whether value or choice counts. Choice numbers
 * start at 1, while the text arrays start at 0. Unknown ids fall back to row 0 or to an empty
 * result.
 */
#include "suite/vuenvironmentvar.h"

namespace
{
constexpr int kBig = 2000000000;
// Written as a subtraction because 2147483648 does not fit in an int, so a plain negative literal
// would have a wider type.
constexpr int kMinInt = -2147483647 - 1;
constexpr int kMaxInt = 2147483647;

// The position of a row is its id, so rows can be neither reordered nor removed. Choice and text
// rows have 0 for both min and max, which is no usable range for them.
const VuVarDef kDefs[CVUEnvironmentVar::kCount] = {
    {nullptr, 0, 0, 0, 0, nullptr},             // 0
    {"Ta", 1, 5000, 0, kBig, nullptr},          // 1
    {"Ts", 1, 0, 0, kBig, nullptr},             // 2
    {nullptr, 1, 333, 0, 30000, nullptr},       // 3
    {nullptr, 1, 1, 0, 1, nullptr},             // 4
    {nullptr, 1, 9600, 0, 38400, nullptr},      // 5
    {nullptr, 1, 8, 7, 8, nullptr},             // 6
    {nullptr, 1, 1, 1, 2, nullptr},             // 7
    {"Ov", 1, 120000, 0, kBig, nullptr},        // 8
    {nullptr, 1, 0, kMinInt, kMaxInt, nullptr}, // 9
    {nullptr, 1, 1, 1, 32767, nullptr},         // 10
    {nullptr, 1, 0, 0, 1, nullptr},             // 11
    {nullptr, 1, 0, 0, 127, nullptr},           // 12
    {"Tm", 1, kBig, 0, kBig, nullptr},          // 13
    {nullptr, 1, 0, 0, 0, nullptr},             // 14
    {nullptr, 1, 0, 0, kBig, nullptr},          // 15
    {nullptr, 1, 0, 0, 7, nullptr},             // 16
    {nullptr, 1, 1000, 0, 30000, nullptr},      // 17
    {nullptr, 1, 100, 0, 30000, nullptr},       // 18
    {nullptr, 1, 20, 0, 30000, nullptr},        // 19
    {nullptr, 1, 20, 0, 30000, nullptr},        // 20
    {nullptr, 1, 1, 0, 1, nullptr},             // 21
    {nullptr, 1, kBig, 0, kBig, nullptr},       // 22
    {"Tx", 1, 100, 0, kBig, nullptr},           // 23
    {nullptr, 1, 100, 0, kBig, nullptr},        // 24
    {nullptr, 1, 100, 0, kBig, nullptr},        // 25
    {"Dx", 1, 100, 0, kBig, nullptr},           // 26
    {"Ox", 1, 100, 1, kBig, nullptr},           // 27
    {nullptr, 1, 60, 4, 508, nullptr},          // 28
    {nullptr, 1, 1, kMinInt, kBig, nullptr},    // 29
    {nullptr, 1, 1, 1, kBig, nullptr},          // 30
    {"Sm", 1, kBig, 0, kBig, nullptr},          // 31
    {nullptr, 1, 0, 0, kMaxInt, nullptr},       // 32
    {"Tt", 1, 0, 0, kBig, nullptr},             // 33
    {"Tc", 1, 100, 0, kBig, nullptr},           // 34
    {"Wr", 1, 100, 0, kBig, nullptr},           // 35
    {"Wi", 1, 200, 0, kBig, nullptr},           // 36
    {"Sl", 1, 80, 0, kBig, nullptr},            // 37
    {nullptr, 1, 0, kMinInt, kBig, nullptr},    // 38
    {"Wc", 1, 0, kMinInt, kBig, nullptr},       // 39
    {"Td", 2, 1, 0, 0, nullptr},                // 40
    {"Tf", 2, 4, 0, 0, nullptr},                // 41: the row holds a filler; see GetDefaultChoice
    {nullptr, 2, 1, 0, 0, nullptr},             // 42
    {"Oa", 2, 2, 0, 0, nullptr},                // 43
    {nullptr, 2, 7, 0, 0, nullptr},             // 44
    {nullptr, 2, 3, 0, 0, nullptr},             // 45
    {nullptr, 2, 1, 0, 0, nullptr},             // 46
    {nullptr, 2, 1, 0, 0, nullptr},             // 47
    {nullptr, 3, 0, 0, 0, ""},                  // 48
    {nullptr, 2, 1, 0, 0, nullptr},             // 49
    {nullptr, 2, 3, 0, 0, nullptr},             // 50
    {nullptr, 3, 0, 0, 0, "."},                 // 51
    {"Cu", 2, 1, 0, 0, nullptr},                // 52
    {nullptr, 2, 2, 0, 0, nullptr},             // 53
    {nullptr, 2, 1, 0, 0, nullptr},             // 54
    {"Sc", 2, 1, 0, 0, nullptr},                // 55
    {"St", 2, 2, 0, 0, nullptr},                // 56
    {nullptr, 2, 1, 0, 0, nullptr},             // 57
    {nullptr, 2, 0, 0, 0, nullptr},             // 58
    {nullptr, 2, 2, 0, 0, nullptr},             // 59
    {nullptr, 3, 0, 0, 0, ""},                  // 60
    {nullptr, 3, 0, 0, 0, ""},                  // 61
    {"Wl", 1, 0, 0, kBig, nullptr},             // 62
    {nullptr, 1, 0, kMinInt, kBig, nullptr},    // 63
    {nullptr, 1, 0, kMinInt, kBig, nullptr},    // 64
    {"Le", 1, 196863, kMinInt, kBig, nullptr},  // 65
    {"Ld", 1, 148, kMinInt, kBig, nullptr},     // 66
    {"Xx", 1, 0, kMinInt, kBig, nullptr},       // 67
};

// In these lists the choice number is the position plus 1, and the null ends the list. Choice 2
// here is "Uniform".
const char* const kDistribution[] = {"Constant", "Uniform", "Negative exponential", nullptr};
// The fillers hold the unused numbers, so that the real texts keep theirs: "First sent" is choice
// 5 and "Last received" is choice 8.
const char* const kThinkStart[] = {"Not used",   "Not used",  "Not used",         "Not used",
                                   "First sent", "Last sent", "First received",   "Last received",
                                   "Not used",   "Not used",  "First connection", "Last connection",
                                   nullptr};
const char* const kTimeoutAction[] = {"Fatal", "Ignore", nullptr};
// Texts repeat here, so a text does not identify one number: choices 3 and 7 both read "Command".
const char* const kRecordLevel[] = {"All",   "Minimal", "Command", "Minimal",
                                    "Timer", "Failure", "Command", nullptr};
const char* const kLogLevel[] = {"All", "Off", "Timeout", "Error", "Unexpected", nullptr};
const char* const kUnreadRows[] = {"First input command", "Off", "Every input command", nullptr};
const char* const kOnOff[] = {"On", "Off", nullptr};
// Must match the filler text in kThinkStart exactly, as GetChoiceTexts compares against it.
const char* const kFiller = "Not used";

// Each id must be a valid index into kDefs, because SetIdFromKey uses it without a check. A choice
// variable also needs its list here, or FormatValue gives an empty string for it.
const VuVarLabel kLabels[] = {
    {1, "Think average", nullptr},
    {2, "Think time standard deviation", nullptr},
    {41, "Starting point of think time interval", kThinkStart},
    {40, "Think distribution", kDistribution},
    {13, "Think Maximum ", nullptr},
    {23, "User think time scale", nullptr},
    {33, "User/CPU Think time threshold", nullptr},
    {34, "CPU Think scale", nullptr},
    {8, "Timeout value", nullptr},
    {43, "Timeout action", kTimeoutAction},
    {27, "Scale timeout by", nullptr},
    {52, "Check for unread row results", kUnreadRows},
    {26, "Delay scale", nullptr},
    {55, "Column headers", kOnOff},
    {56, "Stop row retrievals at end of table", kOnOff},
    {31, "Maximum bytes or rows received", nullptr},
    {37, "Number of bytes to include in response", nullptr},
    {35, "Retries", nullptr},
    {36, "Retry interval", nullptr},
    {45, "Log level", kLogLevel},
    {44, "Record level", kRecordLevel},
    {62, "Line speed", nullptr},
    {39, "HTTP Control", nullptr},
    {65, "Log event control", nullptr},
    {66, "Log data control", nullptr},
    {67, "Disable Harlin", nullptr},
    {0, nullptr, nullptr},
};
// Leaves out the closing row with id 0, so loops up to this count never meet its null label.
constexpr int kLabelCount = int(sizeof kLabels / sizeof kLabels[0]) - 1;

// A null list counts as 0, which makes every choice number out of range for its caller.
int ChoiceCount(const char* const* list)
{
    int n = 0;
    while (list && list[n])
        ++n;
    return n;
}
} // namespace

const VuVarLabel* CVUEnvironmentVar::LabelTable(int* count)
{
    // The count is optional; a caller that passes null can stop at the row with id 0 instead.
    if (count)
        *count = kLabelCount;
    return kLabels;
}

// Never fails: an id outside the table, such as -1 or 68, gets row 0, which has no key and zero
// limits. Callers can therefore use the reference without a test.
const VuVarDef& CVUEnvironmentVar::GetDefinition() const
{
    return (id >= 0 && id < kCount) ? kDefs[id] : kDefs[0];
}

// Reduces the stored type to one of the three enum values. Row 0 has type 0 and so counts as
// Integer.
int CVUEnvironmentVar::GetType() const
{
    const int t = GetDefinition().type;
    return (t == Choice || t == Text) ? t : Integer;
}

int CVUEnvironmentVar::GetDefault() const
{
    return GetDefinition().def;
}
int CVUEnvironmentVar::GetDefaultChoice() const
{
    // Variable 41 starts at choice 8, "Last received"; the 4 in its row would point at a filler.
    // Use this and not GetDefault for choice variables.
    return id == 41 ? 8 : GetDefinition().def;
}
int CVUEnvironmentVar::GetMin() const
{
    return GetDefinition().min;
}
int CVUEnvironmentVar::GetMax() const
{
    return GetDefinition().max;
}

// Gives null for an id that has no label, for example 3, so callers must test the result.
const VuVarLabel* CVUEnvironmentVar::FindLabelEntry() const
{
    // Id 0 marks the end of the label table and is not a variable.
    if (id == 0)
        return nullptr;
    for (int i = 0; i < kLabelCount; ++i)
        if (kLabels[i].id == id)
            return &kLabels[i];
    return nullptr;
}

QString CVUEnvironmentVar::GetLabel() const
{
    const VuVarLabel* l = FindLabelEntry();
    return l ? QString::fromLatin1(l->label) : QString();
}

// Gives the value as it is shown to the user. Variable 40 with choice 2 gives "Uniform"; an
// integer variable gives its decimal number.
QString CVUEnvironmentVar::FormatValue() const
{
    switch (GetType()) {
    case Choice: {
        const VuVarLabel* l = FindLabelEntry();
        // A fresh object has choice 0, which would index position -1. Unset and too large choices
        // both give an empty string.
        if (!l || choice < 1 || choice > ChoiceCount(l->choices))
            return {};
        return QString::fromLatin1(l->choices[choice - 1]);
    }
    case Text:
        // The object has no member for a text value, so there is nothing to show.
        return {};
    default:
        return QString::number(value);
    }
}

// For example "Retries: 100". A variable without a label still gets the colon and its value.
QString CVUEnvironmentVar::FormatLabelValue() const
{
    return GetLabel() + QStringLiteral(": ") + FormatValue();
}

// Lists the texts a user can pick, without fillers. A position in this list is therefore not a
// choice number: for variable 41 "First sent" comes first but is choice 5. Turn a picked text back
// with SetChoiceFromText.
QStringList CVUEnvironmentVar::GetChoiceTexts() const
{
    QStringList out;
    const VuVarLabel* l = FindLabelEntry();
    if (!l || !l->choices)
        return out;
    for (int i = 0; l->choices[i]; ++i)
        if (qstrcmp(l->choices[i], kFiller) != 0)
            out << QString::fromLatin1(l->choices[i]);
    return out;
}

// Compares exactly and takes the first match. An unknown text, or a variable without choices,
// leaves choice as it was.
void CVUEnvironmentVar::SetChoiceFromText(const QString& text)
{
    const VuVarLabel* l = FindLabelEntry();
    if (!l || !l->choices)
        return;
    for (int i = 0; l->choices[i]; ++i)
        if (text == QLatin1String(l->choices[i])) {
            // From array position to choice number: "Uniform" at position 1 is stored as 2.
            choice = i + 1;
            return;
        }
}

bool CVUEnvironmentVar::IsDefault() const
{
    switch (GetType()) {
    case Choice:
        return choice == GetDefaultChoice();
    case Text:
        // A text variable never counts as default, as its text is not held here to compare.
        return false;
    default:
        return value == GetDefault();
    }
}

QString CVUEnvironmentVar::GetKey() const
{
    const char* k = GetDefinition().key;
    return k ? QString::fromLatin1(k) : QString();
}

// The reverse of GetKey, for ids that have a label. Only id changes; value and choice keep what
// they held. An empty or unknown key leaves id alone too, so a caller must check id to notice a
// failure.
void CVUEnvironmentVar::SetIdFromKey(const QString& key)
{
    if (key.isEmpty())
        return;
    for (int i = 0; i < kLabelCount; ++i) {
        const char* k = kDefs[kLabels[i].id].key;
        // Some labelled variables, such as 44 and 45, have no key and cannot be found this way.
        if (k && key == QLatin1String(k)) {
            id = kLabels[i].id;
            return;
        }
    }
}
