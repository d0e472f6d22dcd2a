#pragma once

#include "framework/forms/baseedit.h"

#include <QList>
#include <QString>

class ClientQuery;
class QLineEdit;
namespace orv::data { class DataSource; }

/// One save check of a tool catalog: the field that must not be empty, the message and the
/// edit that gets the focus.
struct ToolCatalogCheck {
    QString field;
    QString message;
    QWidget* edit = nullptr;
};

/// The shared frame of the tool and tool-group catalogs: one row at a time in edit boxes over
/// a catalog dataset of the data module, the buttons First to Last, Insert, Edit, Delete, Post,
/// List and Close. Insert and Edit enable the boxes; after any other action they are enabled
/// exactly while the catalog has a row. Save runs the checks in order, then posts and sends the
/// row; a refusal raises "Lỗi: " + the server's text and keeps the row (dropped, unsent, when
/// the form closes, so the shared catalog stays as stored). Shift+Tab counts as Up; leaving the
/// last box forward goes to Save.
class ToolCatalogForm : public TbaseEditForm {
    Q_OBJECT
public:
    ToolCatalogForm(ClientQuery& dataset, QWidget* owner);
    ~ToolCatalogForm() override;

    orv::data::DataSource* ds() const { return m_source; }
    void SetEditsEnabled(bool enabled);

    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnEdit();
    void DBZKNavigator1BtnPost();
    void DBZKNavigator1BtnDelete();
    void DBZKNavigator1BtnList();

protected:
    /// Called by the subclass once its boxes exist: the boxes in tab order (the first gets the
    /// focus on Insert and Edit, the last hands on to Save) and the save checks.
    void setUpCatalog(const QList<QWidget*>& edits, const QList<ToolCatalogCheck>& checks);
    bool FormKeyDown(QKeyEvent* key) override;
    void done(int result) override;

private:
    void DBZKNavigator1AfterAction(int button);
    void onFocusChanged(QWidget* old, QWidget* now);

    ClientQuery& m_dataset;
    orv::data::DataSource* m_source;
    QList<QWidget*> m_edits;
    QList<ToolCatalogCheck> m_checks;
    int m_lastKey = 0;
    QMetaObject::Connection m_focusWatch;
};
