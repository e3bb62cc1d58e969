#pragma once
// One suite held in memory: the item tree, the side lists that items refer to
// by name, the run-options block, name, file path and group mode.

#include "platform/win/itemtree.h"
#include "suite/suitedatastore.h"
#include "suite/suitefileformat.h"
#include "suite/suiterecords.h"
#include "suite/useroptionlist.h"

#include <QStringList>

#include <memory>
#include <vector>

class CGroupResourceArray;
class SuiteFileReader;

class CSuite
{
  public:
    enum Mode { ModeNone = 0, ModeUserGroups = 1, ModeComputerGroups = 2 };

    QStringList customOrder;
    std::vector<std::unique_ptr<CComputer>> computers;
    std::vector<std::unique_ptr<CSyncPoint>> syncPoints;
    QStringList sharedVariables;
    QStringList eventNames;
    CUserOptionList userOptions;
    std::vector<std::unique_ptr<CTransactor>> transactors;
    SuiteRunOptions runOptions{};
    QString name;
    QString filePath;

    CSuite();
    virtual ~CSuite();
    CSuite(const CSuite&) = delete;
    CSuite& operator=(const CSuite&) = delete;

    void Reset();

    // The tree in use: the one an editor or monitor view set, else the suite's own.
    CItemTree& Tree() { return m_tree ? *m_tree : m_ownTree; }
    const CItemTree& Tree() const { return m_tree ? *m_tree : m_ownTree; }
    void SetTree(CItemTree* tree) { m_tree = tree; }
    TreeItem GroupRoot() const;
    TreeItem ScenarioRoot() const;

    int GetMode() const { return m_mode; }
    void SetGroupMode(int mode);
    // Sets the mode value only, leaving the tree (a computer group read from a file).
    void SetModeValue(int mode) { m_mode = mode; }

    void SetFilePath(const QString& path);
    // The datastore the suite's reading asks (not owned); the environment's
    // when none is set. Run preparation sets its own, so that a worker
    // thread never shares the application's connection.
    void SetDatastore(ISuiteDatastore* datastore) { m_datastore = datastore; }
    ISuiteDatastore& Datastore() const;
    bool HasOwnDatastore() const { return m_datastore != nullptr; }
    SuiteFileReader& FileState() { return *m_file; }
    int Load();
    int SaveFile(int flag = 0);
    void SetUserOptions(const CUserOptionList* list);

    bool HasGroups() const;
    int CountTopLevelItems() const;
    bool IsResourceful() const { return runOptions.promptForComputers == 0; }

    CSyncPoint* FindSyncPoint(const QString& syncName) const;
    int GetSyncPointIndex(const QString& syncName) const;
    // Adds a use of a sync point (replacing its values) or a new one.
    CSyncPoint* AddSyncPoint(const CSyncPoint& point);
    void RemoveSyncPoint(const QString& syncName);

    CTransactor* FindTransactor(const QString& transactorName) const;
    int GetTransactorIndex(const QString& transactorName) const;
    CTransactor* AddTransactor(const CTransactor& transactor);
    void RemoveTransactor(const QString& transactorName);

    void AddItemEvent(TreeItem item);
    void RenameEvent(const QString& oldName, const QString& newName);

    // Stops at the first computer list the datastore fails to give and
    // returns its error; the lists before it stay added.
    DsResult<bool> AddComputersOfGroup(const CGroupResourceArray& resources);
    void AddComputer(const QString& assetName);
    // A failed look-up adds nothing and gives the datastore's error.
    DsResult<bool> AddComputerList(const QString& assetName);
    void RemoveComputer(const QString& displayName);
    int PurgeMissingComputers();
    static int ComputerExists(const QString& assetName);
    CComputer* FindComputerByDisplayName(const QString& displayName) const;
    CComputer* FindComputerByAssetName(const QString& assetName) const;
    QString GetComputerDisplayName(const QString& assetName) const;

    // The suite of the active editor window, which the editor sets when a
    // suite view becomes active; null when none is.
    static void SetActiveSuite(CSuite* suite);
    static CSuite* ActiveSuite();

    void RenameGroupReferences(const QString& oldName, const QString& newName);
    void RemoveGroupUserOptions(const QString& groupName, int n);

  private:
    void AddComputerEntry(const QString& assetName, int kind, const QString& displayName);

    CItemTree m_ownTree;
    CItemTree* m_tree = nullptr;
    std::unique_ptr<SuiteFileReader> m_file;
    int m_mode = ModeNone;
    ISuiteDatastore* m_datastore = nullptr;
};

// The display name that the active editor's suite records for an asset name.
QString GetComputerDisplayNameInActiveSuite(const QString& assetName);

// Free look-ups the item readers and tree code share.
CSyncPoint* FindSyncPoint(const CSuite& suite, const QString& name);
CTransactor* FindTransactor(const std::vector<std::unique_ptr<CTransactor>>& list, const QString& name);
