#pragma once

#include "framework/forms/BASE00.h"
#include "platform/report/Report.h"

#include <QString>
#include <initializer_list>
#include <QVariant>
#include <QVector>

class ClientQuery;
class QComboBox;
class QLineEdit;
class QPushButton;
class TZkKbmMemTable;
namespace orv::data { class Dataset; class MemTable; }
namespace Ui { class TBASERPForm; }

/// The base of every report form: the report object `rp`, the layout preparation
/// (`cmdChap_NhanClick`: load, restyle, unit names and signatures, title hook), the steps of
/// a run as routines the forms call in their own order, the keys, and the closing of the
/// form's datasets. A form puts its controls into the client area (`hostUi`), registers its
/// datasets and catalogs, and overrides `cmdChap_NhanClick`, calling this one first.
class TBASERPForm : public TModalForm {
    Q_OBJECT
public:
    explicit TBASERPForm(QWidget* owner = nullptr);
    ~TBASERPForm() override;

    // Set by the report menu before the form is shown.
    qint32 rId = 0;
    QString rTitle;
    QString rTitle2;
    QString ReportTmp;
    QString ReportTmp2;
    // The variant fields a form reads as its own; the menu sets those its row names.
    qint16 lLoai_Bc = 0;
    qint16 lLoaiSl = 0;
    bool lCheck_Pb = false;
    qint16 lPhan_Loai = 0;
    qint16 lO_To = 0;
    QString lMA_DVCD;
    // Filled by SETCHUCDANH.
    QString lTen1;
    QString lTen2;

    orv::report::Report rp;

    QPushButton* cmdChap_Nhan() const;
    QPushButton* cmQuayRa() const;
    /// The title box every report form carries (`txtTitle`); null while a form has none.
    QLineEdit* txtTitle() const;

    /// A catalog the menu reopens with the report's class, by its name on the form
    /// ("qdDMLTS", "fma.qdDMLTS"); null when the form has none of that name.
    ClientQuery* catalog(const QString& name) const;

    /// Loads `FileName` (a bare name) from the program's "REPORTS" folder. A path or a missing
    /// file raises the engine's error.
    void LoadReportTmp(const QString& FileName);
    virtual void SETCHUCDANH();
    virtual void CHANGESTYLE();
    virtual void SETTIEUDE() {}
    virtual void ShowRp() {}

    /// One run of "&Chấp nhận". The base does the preparation step only; a form's own run
    /// calls it as its inherited step. Errors reach the caller.
    virtual void cmdChap_NhanClick();

protected:
    template <class UiForm> void hostUi(UiForm* form)
    {
        QWidget* panel = addClientPanel();
        form->setupUi(panel);
        adoptPanel(panel);
    }
    /// Names a catalog for the menu (see catalog()).
    void addCatalog(const QString& name, ClientQuery* query);
    /// Adds a dataset the form closes when it closes, in the order added.
    void addDataset(orv::data::Dataset* dataset);

    // --- the steps of a run -------------------------------------------------------------
    /// A failed input check: "Chú ý" with "&Quay ra" only, the cursor into `focus` when it can
    /// take it, then the run ends silently (throws SilentAbort).
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    /// A code box's text as a filter parameter: trimmed, NULL when blank.
    static QVariant codeParam(const QString& text);
    /// PPHAN_LOAI: the class when 1, 2 or 3; NULL for all classes.
    QVariant classParam() const;
    /// The one request for `tables` (the function table first, tag 1) behind the wait window.
    void fetch(const QVector<TZkKbmMemTable*>& tables);
    /// Opens `query` behind the wait window.
    void openWaiting(ClientQuery& query);
    /// txtTITLE (and txtTITLE2) := the title box upper-cased.
    void writeTitle();
    /// txtTHOIGIAN and txtTHOIGIAN2.
    void writePeriod(const QString& line);
    /// txtDOITUONG and txtDOITUONG2.
    void writeDescription(const QString& lines);
    /// txtThongTu for form `number` with the form's class.
    void writeLegalForm(int number);
    /// VDVT: 'Nghìn đồng' when `thousands`, else 'Đồng'.
    void writeMoneyUnit(bool thousands);
    /// The header row table: TEN_CQ2 := lTen2, TEN_CQX := the unit's code.
    void writeHeaderRow(orv::data::MemTable& dbf2);
    /// Declares the fields of a header row table `dbf2`.
    static void defineHeaderRow(orv::data::MemTable& dbf2);
    /// Shows `shown` and hides `hidden` of the two page variants.
    void showPage(const QString& shown, const QString& hidden);
    /// Prepares the report and shows its preview modally.
    virtual void preview();

    // --- the exits of the period and amount boxes the list forms share -------------------
    /// Leaving a date box: an empty box, or a date outside the working year, shows its
    /// message ("Chú ý", OK only) and puts the cursor back into the box.
    void dateExit(QLineEdit* box, bool from);
    /// Leaving the amount mode box: modes 0 to 2 enable amount 1 only, mode 3 both, any
    /// other disables both; the cursor goes to amount 1, else to `otherwise`.
    void amountModeExit(int comparison, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise);
    /// The whole-đồng part of an amount box, truncated toward zero; 0 when blank.
    static qint64 wholeAmount(const QLineEdit* box);
    /// Opens the working year's lists: `catalogs` reopened for the working unit, the period
    /// boxes set to 1 January .. 31 December of the working year.
    void openPeriodForm(std::initializer_list<ClientQuery*> catalogs, QLineEdit* from, QLineEdit* to);
    /// The exits above, run when `event` moves the focus out of one of the period boxes or the
    /// amount mode box; `comparison` reads the mode box's text.
    void periodAndAmountExits(QObject* watched, QEvent* event, QLineEdit* from, QLineEdit* to, QComboBox* mode,
                              int (*comparison)(const QString&), QLineEdit* amount1, QLineEdit* amount2,
                              QWidget* otherwise);
    /// True while an exit's message is up, so the focus it moves starts no other exit.
    bool exitMessageShown() const { return m_exitMessage; }

    bool FormKeyDown(QKeyEvent* key) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* addClientPanel();
    void adoptPanel(QWidget* panel);
    void FormCloseQuery();
    void run();

    Ui::TBASERPForm* ui;
    QVector<orv::data::Dataset*> m_datasets;
    QVector<QPair<QString, ClientQuery*>> m_catalogs;
    bool m_exitMessage = false;
};
