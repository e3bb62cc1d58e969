#pragma once
// The documents of load-test report definitions: CEntityDoc, the document
// of any named datastore entity (name, key, type name, file, new and
// read-only flags, the "Save changes" question), and CLoadTestReportDoc,
// one report definition bound to its report asset, which it loads, stores
// and whose definition file it writes and keeps locked.
#include "ltanalysis/loadtestreportdocument.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/vex/vexasset.h"
#include "platform/win/document.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <memory>

class CDocTemplate;

class CEntityDoc : public CDocument {
public:
    void SetName(const QString& name) { m_strName = name; }
    void SetKey(const QString& key) { m_strKey = key; }
    void SetFilePath(const QString& path) { m_strFilePath = path; }
    QString GetTypeName() const { return m_strTypeName; }
    const QString& GetName() const { return m_strName; }
    const QString& GetKey() const { return m_strKey; }
    const QString& GetFilePath() const { return m_strFilePath; }
    bool IsNew() const { return m_bNew; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

    // Not modified: true. Else "Save changes to <type> - <name>?": Cancel
    // false, No true, Yes saves and is true only when the save stored the
    // entity (a cancelled or failed save keeps the window and its edits).
    BOOL SaveModified() override;
    // File > Close: the question above, then the document closes.
    void OnFileClose();

    // Stores the entity; the base has nothing to store.
    virtual bool Save() { return true; }

protected:
    QString m_strName;
    QString m_strKey;
    QString m_strTypeName;
    QString m_strFilePath;
    bool m_bNew = false;
    bool m_bReadOnly = false;

    DECLARE_MESSAGE_MAP()
};

class CLoadTestReportDoc : public CEntityDoc, public ILoadTestReportDocument {
public:
    CLoadTestReportDoc();
    ~CLoadTestReportDoc() override;

    // Takes the kind and names from the application's hand-off slots, binds
    // a report asset (the stored one when a stored name was handed over) and
    // makes a definition of the kind's analyzer type.
    BOOL OnNewDocument() override;
    // File Save reaches the document: each view saves (its own Save).
    BOOL OnSaveDocument(const QString& path) override;
    // The views' pending values go into the definition before the question.
    BOOL SaveModified() override;

    QString GetReportName() const { return m_strName; }
    void SetTypeName(const QString& name) { m_strTypeName = name; }

    // Reads the stored definition file and locks it; a lock held by anyone
    // else makes the document read-only (3108).
    void LoadDefinition(const QString& path);
    // Save stores under the current name (asking for one when new), SaveAs
    // always asks. True when the report was stored.
    bool Save() override;
    virtual bool SaveAs();
    // Writes the definition to the report's file under the read-only rules.
    virtual bool WriteDefinition();
    // The template that holds documents of this kind (Compare or generic).
    CDocTemplate* GetDefinitionTemplate() const;

    // ILoadTestReportDocument
    QString ReportDefinitionName() const override { return m_strName; }
    qint16 ReportKind() const override { return m_nKind; }

    CLoadTestReportDef* Definition() const { return m_pDefinition.get(); }
    int AnaType() const { return m_nAnaType; }
    bool IsStored() const { return m_bStored; }
    const QString& DisplayName() const { return m_strDisplayName; }
    const QString& StoredName() const { return m_strStoredName; }
    const QString& DefinitionPath() const { return m_strDefinitionPath; }
    vex::IVexAssetPtr ReportAsset() const { return m_spReport; }

    // The type name of a kind ("Performance Report" ...), "" outside 1-7.
    static QString TypeNameOfKind(int kind);
    // Whether the user may write load-test report definitions.
    static bool MayWriteReports();

protected:
    bool SaveReportDefinition(const QString& name, bool askName);
    // The stored report of that name and kind bound as this document's; false when none.
    bool BindStored(const QString& name);
    // A fresh report asset of the kind, stored under name, with its file path.
    void CreateStored(const QString& name);

    vex::IVexAssetPtr m_spReport;
    qint16 m_nKind = 0;
    QString m_strDisplayName;
    QString m_strStoredName;
    std::unique_ptr<CLoadTestReportDef> m_pDefinition;
    int m_nAnaType = -1;
    bool m_bStored = false;
    QString m_strDefinitionPath;
};

// The Save As name dialog: true with the new name on OK.
bool AskReportSaveName(QString& name, int maxLength);
