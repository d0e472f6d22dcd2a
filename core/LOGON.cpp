/*
 * Asks for server, unit, user and password and closes as accepted only when the data module's
 * logon succeeds. Showing the form loads the three recent-entry lists and queues the placing of
 * the focus. Pressing the accept button runs the local checks, commits the typed texts to their
 * boxes, then calls Logon; a refusal or an exception leaves the dialog open for another try.
 * TSDMDF may be null while the form is constructed, but must be set before it is shown.
 */
#include "core/LOGON.h"

#include "core/LogonChecks.h"
#include "core/RecentEntryEdit.h"
#include "core/StartupFiles.h"
#include "core/TSDMD.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include "ui_LOGON.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// Echoes passwords as '*'.
class StarEchoStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of its base style, so it gets a new instance created by name;
    // handing it the application's own style object would take that one away from the application.
    explicit StarEchoStyle(QObject* owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        // QWidget::setStyle() does not take ownership, so the style is parented to the edit and is
        // freed with it.
        setParent(owner);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

TLogonForm::TLogonForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TLogonPanel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);

    setWindowTitle(QStringLiteral("Đang nhập hệ thống"));
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->Image1->setStyleSheet(QStringLiteral(
        "QLabel#Image1 { color: white; font-weight: bold; font-size: 15pt;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #5b8fd1); }"));
    ui->txtSvrAdress->setUpperCase(true);
    ui->txtMA_DV2->setUpperCase(true);
    ui->txtTen->setUpperCase(true);
    ui->txtMatKhau->setStyle(new StarEchoStyle(ui->txtMatKhau));
    ui->txtSvrAdress->setEntries(PresetServers(TSDMDF ? TSDMDF->PublicServerAddress : QString()));
    // The server box starts blank, which means local mode, whatever the entries are.
    ui->txtSvrAdress->setText(QString());

    btHuyBo()->setText(QStringLiteral("&Hủy bỏ"));
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    // Each call places its second widget after its first, so the calls form a chain and have to
    // stay in this sequence.
    setTabOrder(ui->txtSvrAdress, ui->txtMA_DV2);
    setTabOrder(ui->txtMA_DV2, ui->txtTen);
    setTabOrder(ui->txtTen, ui->txtMatKhau);
    setTabOrder(ui->txtMatKhau, btChapNhan());
    setTabOrder(btChapNhan(), btHuyBo());
    resize(440, 290);
    FormCreate();
}

TLogonForm::~TLogonForm()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents.
    delete ui;
}

RecentEntryEdit* TLogonForm::txtSvrAdress() const { return ui->txtSvrAdress; }
RecentEntryEdit* TLogonForm::txtMA_DV2() const { return ui->txtMA_DV2; }
RecentEntryEdit* TLogonForm::txtTen() const { return ui->txtTen; }
QLineEdit* TLogonForm::txtMatKhau() const { return ui->txtMatKhau; }

QStringList TLogonForm::PresetServers(const QString& publicAddress)
{
    QStringList presets;
    if (!publicAddress.trimmed().isEmpty())
        presets << publicAddress.trimmed().toUpper();
    presets << QStringLiteral("127.0.0.1");
    return presets;
}

void TLogonForm::FormShow()
{
    // File names are appended directly, so appPath has to end with a separator.
    const QString app = TSDMDF->appPath;
    ui->txtMA_DV2->loadFrom(app + QStringLiteral("Donvi.ini"));
    ui->txtTen->loadFrom(app + QStringLiteral("User.ini"));
    ui->txtSvrAdress->loadFrom(app + QStringLiteral("Server.ini"));
    // The focus is placed once the dialog is on screen.
    QTimer::singleShot(0, this, [this] { WMStartLogon(); });
}

void TLogonForm::WMStartLogon()
{
    if (StartupFiles::HasDeveloperMarker(TSDMDF->appPath))
        ui->txtMA_DV2->setFocus();
    else
        ui->txtSvrAdress->setFocus();
}

void TLogonForm::btChapNhanClick()
{
    const LogonChecks::Verdict verdict =
        LogonChecks::check({ui->txtMA_DV2->text(), ui->txtTen->text(), ui->txtMatKhau->text()});
    if (!verdict.accepted()) {
        Attention(verdict.message);
        switch (verdict.focus) {
        case LogonChecks::Box::Unit: ui->txtMA_DV2->setFocus(); break;
        case LogonChecks::Box::User: ui->txtTen->setFocus(); break;
        case LogonChecks::Box::Password: ui->txtMatKhau->setFocus(); break;
        case LogonChecks::Box::None: break;
        }
        return;
    }
    // The boxes keep every text entered, also those of failed attempts.
    ui->txtSvrAdress->commitText();
    // The password is not committed, so it never reaches a recent-entry list.
    ui->txtMA_DV2->commitText();
    ui->txtTen->commitText();

    const QString unit = ui->txtMA_DV2->text().trimmed();
    const QString user = ui->txtTen->text().trimmed();
    bool ok = false;
    try {
        // Every value is trimmed here, so blanks around a password do not count.
        ok = TSDMDF->Logon(ui->txtSvrAdress->text().trimmed(), unit, user, ui->txtMatKhau->text().trimmed());
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()), QString(), MsgDlgType::Error);
        return;
    }
    if (!ok)
        return;

    // accept() ends the dialog's loop but returns here first, so the lists are saved before exec()
    // gives control back to the caller.
    accept();
    saveLists();
}

// Uses the same three names as FormShow(), which must stay in step. A cancelled dialog writes
// nothing.
void TLogonForm::saveLists()
{
    const QString app = TSDMDF->appPath;
    ui->txtSvrAdress->saveTo(app + QStringLiteral("Server.ini"));
    ui->txtMA_DV2->saveTo(app + QStringLiteral("Donvi.ini"));
    ui->txtTen->saveTo(app + QStringLiteral("User.ini"));
}
