#pragma once
// The pages of the virtual-user variable sheet. Each page binds drop-down
// lists and number edits to variables of the virtual-user variable table;
// the pages with check boxes edit bit-mask variables. In inheritance mode
// every control also offers "-": no override of its own, the value is
// inherited.

#include "platform/win/messagemap.h"
#include "platform/win/propertysheet.h"

#include <QString>

#include <vector>

class CVUEnvironmentVar;
class CVUEnvironmentVarList;
class CVUEnvironmentVariableSheet;

class CVUVarPage : public CPropertyPage
{
  public:
    static constexpr UINT ID_RESTORE_DEFAULTS = 8126;
    static constexpr UINT IDS_OUT_OF_RANGE = 20490;

    struct STRING_VAR_INFO {
        int comboId;
        int varId;
    };
    struct INT_VAR_INFO {
        int editId;
        int spinId;
        int varId;
    };

    explicit CVUVarPage(UINT nIDTemplate);

    CVUEnvironmentVariableSheet* m_pVarSheet = nullptr;
    std::vector<STRING_VAR_INFO> m_stringVars;
    std::vector<INT_VAR_INFO> m_intVars;

    void AddStringVar(int comboId, int varId) { m_stringVars.push_back({comboId, varId}); }
    void AddIntVar(int editId, int spinId, int varId) { m_intVars.push_back({editId, spinId, varId}); }
    const INT_VAR_INFO* FindIntVar(int varId) const;

    // Store one control's text under the variable's key into the sheet's
    // list; StoreVariable answers false when the range check fails.
    void StoreChoice(const QString& key, const QString& text);
    bool StoreVariable(const QString& key, const QString& text);
    virtual void RestoreDefaults();

    bool IsInheritanceMode() const;
    CVUEnvironmentVarList& Variables() const;

  protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;

  private:
    void OnRestoreDefaults() { RestoreDefaults(); }

    DECLARE_MESSAGE_MAP()
};

// The range check of an integer variable: the text must be the plain
// decimal form of a number within the variable's range. A failure focuses
// the variable's edit on the page and says so.
bool CheckVariableRange(CVUVarPage* page, const CVUEnvironmentVar& var, const QString& text);

// A page whose check boxes edit bit masks; each mask has a "Use default
// values" box that stands for "-" in inheritance mode.
class CVUMaskVarPage : public CVUVarPage
{
  public:
    struct Box {
        int ctrlId;
        int bits;
    };
    struct Mask {
        int varId;
        int useDefaultId;
        int shownDefault;
        std::vector<Box> boxes;
    };

    explicit CVUMaskVarPage(UINT nIDTemplate) : CVUVarPage(nIDTemplate) {}

    void RestoreDefaults() override;

  protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Stores the masks in order; false at the first failure.
    bool StoreMasks();

    std::vector<Mask> m_masks;

  private:
    void ShowMask(const Mask& mask, int value);
    void ApplyUseDefault(const Mask& mask);
    int MaskFromBoxes(const Mask& mask) const;
};

class CLoggingVuVarPage : public CVUMaskVarPage
{
  public:
    static constexpr UINT IDD = 20459;
    CLoggingVuVarPage();
};

class CThinkTimeVUVarPage : public CVUVarPage
{
  public:
    static constexpr UINT IDD = 20454;
    CThinkTimeVUVarPage();
};

class CHarlinVUVarPage : public CVUMaskVarPage
{
  public:
    static constexpr UINT IDD = 20460;
    CHarlinVUVarPage();
};

class CClientServerVUVarPage : public CVUVarPage
{
  public:
    static constexpr UINT IDD = 20451;
    CClientServerVUVarPage();
};

class CConnectVUVarPage : public CVUVarPage
{
  public:
    static constexpr UINT IDD = 20453;
    CConnectVUVarPage();
};

class CHttpVUVarPage : public CVUMaskVarPage
{
  public:
    static constexpr UINT IDD = 20456;
    static constexpr int IDC_LINE_SPEED = 8128;
    CHttpVUVarPage();
    void RestoreDefaults() override;

  protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
};

class CReportingVUVarPage : public CVUVarPage
{
  public:
    static constexpr UINT IDD = 20452;
    CReportingVUVarPage();
};

class CResponseTimeoutVUVarPage : public CVUVarPage
{
  public:
    static constexpr UINT IDD = 20455;
    CResponseTimeoutVUVarPage();
};
