#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/forms/Base.h"
#include "platform/data/DataSource.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QTreeView;
namespace orv::data { class DatasetTreeModel; }
namespace Ui { class TBAOCAOFORM; }

/// The report menu of one report group: the group's rows of BAOCAO as one flat list (rows
/// whose text begins with "-" drawn as separators the focus passes over), and "&Chấp nhận"
/// that opens the focused row's report form through the dispatch table.
class TBAOCAOFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TBAOCAOFORM(QWidget* owner = nullptr);
    ~TBAOCAOFORM() override;

    ClientQuery qdBAOCAO{QStringLiteral("qdBAOCAO")};
    orv::data::DataSource dsBAOCAO{&qdBAOCAO};
    int PID = 0;
    QString pCapTion;

    QLabel* pnlCapTion() const;
    QTreeView* TreeBaocao() const;
    QPushButton* cxButton1() const;
    QPushButton* cxButton2() const;

    /// Closes qdBAOCAO, reads the rows of `group` and lists them.
    void openGroup(int group);
    /// The dispatch of the focused row: opens its report form modally and frees it.
    void cxButton1Click();

    /// A row is a separator when its menu text begins with "-".
    static bool isSeparator(const QString& text);

protected:
    void FormShow() override;

private:
    void TreeBaocaoFocusedNodeChanged(const QModelIndex& focused, const QModelIndex& previous);

    Ui::TBAOCAOFORM* ui;
    orv::data::DatasetTreeModel* m_model = nullptr;
};
