/*
 * Maintains a grid of chosen units and sends each insertion or deletion to the database at once,
 * with no separate save step. An insertion runs the chooser dialog, appends a row with its
 * outputs, then posts and resolves it; a failure takes the row out again so that the grid keeps
 * showing what is stored. The query is opened during construction for the current unit.
 */
#include "register/DMDVCD.h"

#include "register/CHONDVCD.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/messages/FormSteps.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "platform/data/DataSource.h"

#include <stdexcept>

TDMDVCDform::TDMDVCDform(QWidget* owner) : TBaseDmForm(owner)
{
    setObjectName(QStringLiteral("TDMDVCDform"));
    setWindowTitle(QStringLiteral("Danh sách đơn vị cấp dưới"));
    TSDMDF->Attach(qdDMDVCD);
    // ORDER BY 2 sorts by the second selected column, the subordinate unit's code, so the order of
    // the select list matters.
    qdDMDVCD.setSql(QStringLiteral("select cd.MA_DV2, cd.MA_DVCD, DMDV.TEN_DV2 as TEN_HIEU from DMDVCD CD, DMDV "
                                   "where CD.MA_DVCD = DMDV.MA_DV2 and CD.MA_DV2 = :PMA_DV2 ORDER BY 2"));
    // The query joins two tables, so the table to write and its two-part key are named explicitly.
    // The unit name comes from the other table and is there for display.
    qdDMDVCD.keyFields = QStringLiteral("MA_DV2;MA_DVCD");
    qdDMDVCD.updateTableName = QStringLiteral("DMDVCD");
    FieldLayout{{{QStringLiteral("ma_dvcd"), QStringLiteral("Mã đơn vị cấp dưới")},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên đơn vị cấp dưới"), 120}},
                false, {QStringLiteral("ten_hieu")}, {QStringLiteral("ma_dv2")}}
        .attach(qdDMDVCD);
    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbClose});
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    FormCreate();
}

void TDMDVCDform::FormCreate()
{
    // The parameter must be set before the query opens, or the rows would not be those of the
    // current unit.
    qdDMDVCD.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qdDMDVCD.open();
    // The grid makes its columns from the fields the open brought.
    SrcDm()->setDataset(&qdDMDVCD);
}

void TDMDVCDform::DBZKNavigator1BtnInsert()
{
    QString code, name;
    {
        // The chooser lives in its own block: its results are copied out and the dialog is
        // destroyed before the grid's dataset is changed.
        TChonDvCdForm chooser(this);
        chooser.lDS = &qdDMDVCD;
        chooser.exec();
        // An empty name means that the choice was cancelled, and no row has been appended yet.
        if (chooser.lTEN_DVCD.isEmpty())
            return;
        code = chooser.lMA_DVCD;
        name = chooser.lTEN_DVCD;
    }
    qdDMDVCD.append();
    qdDMDVCD.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qdDMDVCD.fieldByName(QStringLiteral("MA_DVCD")).setAsString(code);
    // The name is filled in by hand because the new row did not come through the join; without it
    // the grid would show a blank name.
    qdDMDVCD.fieldByName(QStringLiteral("TEN_HIEU")).setAsString(name);
    // The bookmark is taken before the post, while the new row is surely the current one, so that
    // the handler below can find the row again.
    const orv::data::Bookmark row = qdDMDVCD.bookmark();
    try {
        qdDMDVCD.post();
        qdDMDVCD.resolve();
    } catch (const std::exception& e) {
        // The row never reached the database: it leaves the list (a cancel after the post
        // would have left it in the change log, to be sent again with the next insert).
        if (qdDMDVCD.isEditing())
            qdDMDVCD.cancel();
        else
            qdDMDVCD.revertRow(row);
        // The error is thrown on after the clean-up, so the notice of success below is not
        // reached.
        throw std::runtime_error(QStringLiteral("Lỗi: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
    FormSteps::doneNotice();
    FormSteps::focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

void TDMDVCDform::DBZKNavigator1BtnDelete()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")) || qdDMDVCD.isEmpty())
        return;
    deleteAndApply(qdDMDVCD);
}
