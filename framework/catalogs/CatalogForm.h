#pragma once

#include "framework/forms/RegisterEditForm.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ClientQuery;
namespace orv::data { class DataSource; class DbEdit; }
namespace Ui { class TCatalogCodePanel; }

/// One save check of a catalog: the field that must not be empty, the message and the box
/// that gets the focus.
struct CatalogCheck {
    QString field;
    QString message;
    QWidget* edit = nullptr;
};

/// The form's own code box over `MA_HIEU` and name box over `TEN_HIEU`, their labels and the
/// messages of a missing code and name.
struct CatalogCodeAndName {
    QString codeLabel, nameLabel;
    QString codeMissing, nameMissing;
};

/// What sets one catalog form apart from the others.
struct CatalogFormSettings {
    ClientQuery* dataset = nullptr;
    /// The name of the form's data source over `dataset`.
    QString sourceName = QStringLiteral("DataSource1");
    /// Set: the rows belong to this unit; new rows get it in `MA_DV2`, and the form's own
    /// opening sets the parameter `PMA_DV2` to it. Empty: the catalog is shared by all units.
    QString unitCode;
    /// Set: new rows get their `ID` from it.
    std::function<qint64()> newId;
    /// Insert, Edit, Delete and Save are offered; else the catalog is only browsed and listed.
    bool editable = true;
    /// A refused delete is raised again as "Lỗi: " + the server's text, like a refused save;
    /// else its error goes on as it is.
    bool deleteErrorWithPrefix = false;
    /// Set: the form places the two boxes itself and opens the catalog as it is created;
    /// else the descendant places its boxes and calls setUpCatalog from its own opening.
    std::optional<CatalogCodeAndName> codeAndName;
};

/// One-row editor of a catalog dataset that the program's lookups share: the form edits it
/// directly, so every lookup over it sees a change at once. The bar shows First to Last,
/// List and Close, and when editable Insert, Edit, Delete and Save. Insert and Edit enable the
/// boxes; after any other action they are enabled exactly while Delete is available. Save runs
/// the checks in order (a value of blanks refused like an empty one), then posts and sends the
/// row; a refusal raises "Lỗi: " + its message and keeps the row. What was not sent is dropped
/// when the form closes, so the shared catalog is left as stored. Shift+Tab counts as Up;
/// leaving the last box forward goes to Save.
class TCatalogForm : public TRegisterEditForm {
    Q_OBJECT
public:
    explicit TCatalogForm(const CatalogFormSettings& settings, QWidget* owner = nullptr);
    ~TCatalogForm() override;

    /// The form's own code and name boxes (null when the descendant places its boxes).
    orv::data::DbEdit* txtMA_HIEU() const;
    orv::data::DbEdit* txtTEN_HIEU() const;
    orv::data::DataSource* DataSource1() const { return m_source; }

    void SetEditsEnabled(bool Enabled);

    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnEdit();
    void DBZKNavigator1BtnPost();
    void DBZKNavigator1BtnDelete();
    void DBZKNavigator1BtnList();

protected:
    /// Opens the catalog (with `PMA_DV2` when it belongs to a unit) and sets up the form's
    /// own two boxes; a descendant with boxes of its own opens it its own way.
    void FormCreate() override;
    /// The boxes in tab order (the first gets the focus on Insert and Edit, the last hands
    /// on to Save) and the save checks; the boxes start disabled.
    void setUpCatalog(const QList<QWidget*>& edits, const QList<CatalogCheck>& checks);
    void done(int result) override;

private:
    void placeCodeAndName();

    Ui::TCatalogCodePanel* ui = nullptr;
    CatalogFormSettings m_settings;
    orv::data::DataSource* m_source;
    QList<QWidget*> m_edits;
    QList<CatalogCheck> m_checks;
};
