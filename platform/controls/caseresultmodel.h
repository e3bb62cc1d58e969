#pragma once
// The test-case results of one log as a table, read from the datastore in
// pages as rows come into view. Sorting and filtering are done by the
// datastore's query; promotion changes stay here until SaveResults.
#include "platform/vex/vexserver.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <list>
#include <optional>

class CCaseResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameCol, ActualCol, InterpretedCol, PromotedCol, TimeCol, CommentsCol, ColumnCount };
    // A page is a few screens: on a large log each row of the first page
    // read from a cold disk costs a page of the file.
    static constexpr long kPageSize = 64;
    static constexpr int kCachedPages = 256;

    explicit CCaseResultModel(QObject* parent = nullptr);

    void SetLog(vex::IVexLogPtr log);
    const vex::IVexLogPtr& Log() const { return m_log; }

    // Toggles one filter: class 2 actual, 3 interpreted with value 1 pass,
    // 2 fail, 3 warning, 4 other (also results without a value); class 5
    // value 1 hides results whose actual and interpreted results are equal.
    void ToggleFilter(int resultClass, long value);
    void SetSort(vex::CaseResultQuery::Sort sort, bool descending);
    const vex::CaseResultQuery& Query() const { return m_query; }

    // The result of a row (null outside the rows); reads its page when needed.
    vex::IVexCaseResultPtr ResultAt(long row) const;
    bool IsPromoted(long row) const;
    void SetPromoted(long row, bool promoted);
    // Stages promotion for every result the current filter shows.
    void SetAllPromoted(bool promoted);
    bool IsModified() const { return !m_staged.isEmpty(); }
    // Stores the staged promotions; throws _com_error and keeps what failed.
    void Save();
    // Re-reads the rows (after others changed results).
    void Reload();

    static QString ResultText(int result);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Pages read since the last SetLog (what the benchmark and tests watch).
    long PagesRead() const { return m_pagesRead; }

private:
    const QList<vex::IVexCaseResultPtr>& Page(long page) const;
    void Requery();

    vex::IVexLogPtr m_log;
    vex::CaseResultQuery m_query;
    long m_count = 0;
    mutable QHash<long, QList<vex::IVexCaseResultPtr>> m_pages;
    mutable std::list<long> m_pageOrder;   // most recent first
    mutable long m_pagesRead = 0;
    QHash<QString, bool> m_staged;         // result key -> promotion to store
};
