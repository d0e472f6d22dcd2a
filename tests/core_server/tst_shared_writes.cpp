// What a logged-on user may write of the data every unit shares, through the real query
// service: the unit tree only below his own unit, a shared catalog only with the right of its
// menu item (or as an administrator); and values the service could not carry back or the
// database would not store as sent (decimals beyond the wire's range, texts with a NUL or
// invalid UTF-8) are refused, never stored; a save that finds the service holding other users'
// values is sent again and stored.
#include "core/server/SvMain.h"
#include "framework/client/ClientQuery.h"

#include "platform/data/Currency.h"
#include "platform/data/Delta.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/ServiceWorkstation.h"
#include "tests/support/TestDatabase.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <cmath>
#include <limits>
#include <thread>

using namespace orv::mw;
using orv::data::Delta;
using orv::data::DeltaRow;
using orv::data::FieldType;

namespace {

// DV01 (whose superior BO lies outside the installation) above DV0101 and DV0102, DV010201
// below DV0102. In DV0102: KETOAN, an ordinary user with the rights of the unit catalog (135),
// the asset types of class 1 (132) and, as a base right, the titles (136), but not the forces
// (139); THUKHO without rights; QUANTRI, an administrator. KETOAN of the leaf DV010201 has the
// unit catalog's right too.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten2) VALUES ('DV01', 'BO', 'Sở'), ('DV0101', 'DV01', 'Phòng một'),"
    " ('DV0102', 'DV01', 'Phòng hai'), ('DV010201', 'DV0102', 'Tổ');"
    "INSERT INTO users (userid, ma_dv2, username, userpass, useradmin) VALUES"
    " (11, 'DV0102', 'KETOAN', 'pw', 0), (12, 'DV0102', 'THUKHO', 'pw', 0), (13, 'DV0102', 'QUANTRI', 'pw', 1),"
    " (21, 'DV010201', 'KETOAN', 'pw', 0);"
    "INSERT INTO umenu (userid, id, enabled, baseright) VALUES (11, 135, 1, NULL), (11, 132, 1, NULL),"
    " (11, 136, 0, 1), (11, 139, 0, NULL), (12, 135, 0, 0), (21, 135, 1, NULL);"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV010201', 'PB01', 'Kế toán');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts, nguyen_gia)"
    " VALUES (1, 'DV010201', 3, 2, '50101', '341', 1, 1, 1000000);";

// The whole unit tree as one string, beginning 'DV01<BO:Sở' for the seeded rows, so that two
// readings can be compared at once. Without coalesce a unit with no superior or no name would turn
// into NULL, and string_agg would drop it unseen.
const QString Tree = "SELECT string_agg(ma_dv2 || '<' || coalesce(ma_me, '') || ':' || coalesce(ten2, ''), ',' ORDER BY ma_dv2) FROM dmdv";
// A digest of the five shared catalogs. Rows are sorted by their text because an UPDATE may change
// the order in which the table returns them; concat skips NULL, so an empty catalog does not make
// the whole digest NULL.
const QString Catalogs = "SELECT md5(concat((SELECT string_agg(t::text, ',' ORDER BY t::text) FROM tlhm t),"
                         " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM dmlts t),"
                         " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM dmtk t),"
                         " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM dmcdanh t),"
                         " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM dmll t)))";

// A parameter block with a single parameter. The inner list is wrapped in a QVariant so that it
// stays one nested element of the outer list.
QVariant block(const QString& name, FieldType type, const QVariant& value)
{
    return QVariantList{1, QVariant(QVariantList{name, 1, int(type), value})};
}

// Runs statements and change logs as one logged-on user and gives back the error text instead of
// throwing. The refusal() declared here hides the inherited one that takes a callable, which is
// why calls to that one are qualified with the base class.
struct Workstation : testsupport::ServiceWorkstation {
    using ServiceWorkstation::ServiceWorkstation;
    /// The error text of running `sql` (with `params`, a parameter block), empty when it ran.
    QString refusal(const QString& sql, const QVariant& params = {})
    {
        return ServiceWorkstation::refusal([&] { call(query::Execute, {sql, params}); });
    }
    // The error text of saving one change log, empty when it was stored. Resolve takes a list of
    // logs as its first argument, hence the list within the argument list.
    QString refusalOfLog(const QByteArray& log)
    {
        return ServiceWorkstation::refusal([&] { call(query::Resolve, {QVariant(QVariantList{log})}); });
    }
};

/// A change log of one modified row of `table`: key fields first, then the changed ones.
QByteArray modifyLog(const QString& table, const QList<std::pair<QString, FieldType>>& keys, const QVariantList& key,
                     const QString& field, FieldType type, const QVariant& from, const QVariant& to)
{
    // Fields, values and originals are filled in step, one entry per column, so the same index
    // means the same column in all three. For a wear rate going from 20 to 25 the values are 2026,
    // 1, '50101', 25 and the originals 2026, 1, '50101', 20.
    Delta d;
    d.tableName = table;
    DeltaRow r;
    r.kind = DeltaRow::Kind::Modify;
    // A key column carries the same value as new and as original: the log names the row by it and
    // does not change it.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        d.fields.append({keys[i].first, keys[i].second, true, false, true});
        r.values.append(key[i]);
        r.originals.append(key[i]);
    }
    d.fields.append({field, type, true, false, false});
    r.values.append(to);
    r.originals.append(from);
    d.rows = {r};
    return encodeDelta(d);
}

}  // namespace

// The tests share one service and one database, and nothing is reset between them. A test that
// writes must therefore put the data back, or those after it start from other values.
class TestSharedWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The service goes first, while the database it works on still exists.
    void cleanupTestCase() { m_server.reset(); m_db.reset(); }

    void theUnitTreeChangesOnlyBelowTheWritersUnit_data();
    void theUnitTreeChangesOnlyBelowTheWritersUnit();
    void aSharedCatalogIsWrittenOnlyWithTheRightOfItsMenuItem_data();
    void aSharedCatalogIsWrittenOnlyWithTheRightOfItsMenuItem();
    void changeLogsMeetTheSameRules();
    void decimalsTheServiceCannotCarryAreRefused_data();
    void decimalsTheServiceCannotCarryAreRefused();
    void aParentsSumsOverTheLargestAmountsComeThrough();
    void textsTheDatabaseWouldCutAreRefused_data();
    void textsTheDatabaseWouldCutAreRefused();
    void aSaveThatFindsTheValuesTakenIsSentAgain();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm2> m_server;
};

void TestSharedWrites::initTestCase()
{
    // The order matters: the seed must be in place before any user logs on, the settings file must
    // exist before the service reads it, and the workstations need the port of a started service.
    m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("shared_writes"));
    m_db->exec(QString::fromUtf8(Seed));
    m_server = std::make_unique<TMainForm2>(m_db->writeSettingsFile(m_dir.filePath("o.conf")));
    m_server->Start();
}

void TestSharedWrites::theUnitTreeChangesOnlyBelowTheWritersUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");   // part of the refusal; empty: written (and undone by `undo`)
    QTest::addColumn<QString>("undo");
    const QString above = "is changed or removed only by a session of a unit above it";
    // Accepted, this would close the loop DV01, DV0102, DV010201, DV01 and put the whole tree
    // below the leaf.
    QTest::newRow("a leaf's clerk makes the top unit his child")
        << "DV010201" << "KETOAN" << "UPDATE dmdv SET ma_me = 'DV010201' WHERE ma_dv2 = 'DV01'" << "Unit DV01 " + above << "";
    QTest::newRow("his own unit") << "DV0102" << "KETOAN" << "UPDATE dmdv SET ten2 = 'x' WHERE ma_dv2 = 'DV0102'"
                                  << "Unit DV0102 " + above << "";
    // The new place would lie below his unit, but DV0101 stands beside it now: where a unit stands
    // before the change counts too.
    QTest::newRow("a sibling moved below him") << "DV0102" << "KETOAN" << "UPDATE dmdv SET ma_me = 'DV0102' WHERE ma_dv2 = 'DV0101'"
                                               << "Unit DV0101 " + above << "";
    QTest::newRow("a sibling deleted") << "DV0102" << "KETOAN" << "DELETE FROM dmdv WHERE ma_dv2 = 'DV0101'"
                                       << "Unit DV0101 " + above << "";
    QTest::newRow("his own unit deleted") << "DV0102" << "KETOAN" << "DELETE FROM dmdv WHERE ma_dv2 = 'DV0102'"
                                          << "Unit DV0102 " + above << "";
    // DV02 names no superior, so it would become a second top beside DV01.
    QTest::newRow("a unit added at the top") << "DV0102" << "KETOAN" << "INSERT INTO dmdv (ma_dv2) VALUES ('DV02')"
                                             << "Unit DV02 would not lie below unit DV0102" << "";
    // DV01 already names BO as its superior, though no such unit exists. Adding BO below DV0102
    // would fill that gap and make DV01, through BO, a descendant of DV0102, although the
    // statement never touches DV01.
    QTest::newRow("a unit added under the top unit's superior")
        << "DV0102" << "KETOAN" << "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('BO', 'DV0102')"
        << "Unit DV01 lies outside unit DV0102 and would be moved below it" << "";
    // The unit lies below his own and he may change it, but as its own superior it would no longer
    // lead up to DV0102.
    QTest::newRow("a unit below moved into a cycle")
        << "DV0102" << "KETOAN" << "UPDATE dmdv SET ma_me = 'DV010201' WHERE ma_dv2 = 'DV010201'"
        << "Unit DV010201 would not lie below unit DV0102" << "";
    // The administrator's flag stands in for the menu right, not for the place in the tree.
    QTest::newRow("an administrator above his unit") << "DV0102" << "QUANTRI" << "UPDATE dmdv SET ma_me = 'DV0102' WHERE ma_dv2 = 'DV01'"
                                                     << "Unit DV01 " + above << "";
    // The place is allowed, the same as in the accepted insert further down; only the right is
    // lacking, since his entry for item 135 has both enabled and baseright at 0.
    QTest::newRow("without the right of the unit catalog")
        << "DV0102" << "THUKHO" << "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV010202', 'DV0102')"
        << "The unit catalog is changed only by an administrator or a user whose rights enable its menu item" << "";
    QTest::newRow("a unit added below his own") << "DV0102" << "KETOAN"
                                                << "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('DV010202', 'DV0102')" << ""
                                                << "DELETE FROM dmdv WHERE ma_dv2 = 'DV010202'";
    QTest::newRow("a unit below renamed") << "DV0102" << "KETOAN" << "UPDATE dmdv SET ten2 = 'Tổ một' WHERE ma_dv2 = 'DV010201'"
                                          << "" << "UPDATE dmdv SET ten2 = 'Tổ' WHERE ma_dv2 = 'DV010201'";
    // Both right and place allow this one. It fails because the seed gives DV010201 a row in dmpb
    // and one in ts_khac, which would be left without their unit.
    QTest::newRow("a unit below deleted while its rows stay")
        << "DV0102" << "KETOAN" << "DELETE FROM dmdv WHERE ma_dv2 = 'DV010201'"
        << "Đơn vị DV010201 còn dữ liệu, không xóa hoặc đổi mã được" << "";
}

void TestSharedWrites::theUnitTreeChangesOnlyBelowTheWritersUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    QFETCH(QString, undo);
    // Read directly from the database rather than through the service, so the comparison does not
    // depend on what a session may see.
    const QString before = m_db->scalar(Tree).toString();
    Workstation w(m_server->port(), unit, user);
    const QString said = w.refusal(sql);
    if (refusal.isEmpty()) {
        QCOMPARE(said, QString());
        // An empty error text is not enough: a statement that ran but matched no row would give
        // one too.
        QVERIFY(m_db->scalar(Tree).toString() != before);
        m_db->exec(undo);
    } else {
        QVERIFY2(said.contains(refusal), qPrintable(said));
    }
    // Holds on both paths: a refused statement changed nothing, and an accepted one has been
    // undone for the next data row.
    QCOMPARE(m_db->scalar(Tree).toString(), before);
    // The leaf's clerk still reaches his own unit's rows only.
    Workstation leaf(m_server->port(), "DV010201", "KETOAN");
    // There is no WHERE and no DISTINCT, so one more visible row, even of the same unit, would
    // lengthen the string and fail the comparison.
    QCOMPARE(leaf.scalar("SELECT string_agg(ma_dv2, ',') FROM dmpb"), QString("DV010201"));
    QCOMPARE(leaf.scalar("SELECT array_to_string(orv_bound_units(), ',')"), QString("DV010201"));
}

void TestSharedWrites::aSharedCatalogIsWrittenOnlyWithTheRightOfItsMenuItem_data()
{
    QTest::addColumn<QString>("user");
    // The permitted statements assign a column to itself, so they need no undo; the refused ones
    // may be destructive, as none of it may take effect.
    QTest::addColumn<QString>("sql");   // touches rows and leaves them as they were, when allowed
    QTest::addColumn<QString>("refused");
    const QString rule = "is changed only by an administrator or a user whose rights enable its menu item";
    QTest::newRow("wear rates without rights") << "THUKHO" << "UPDATE tlhm SET tl_hm = 0" << "The catalog tlhm " + rule;
    QTest::newRow("accounts emptied without rights") << "THUKHO" << "DELETE FROM dmtk" << "The catalog dmtk " + rule;
    QTest::newRow("an asset type added without rights")
        << "THUKHO" << "INSERT INTO dmlts (phan_loai, ma_hieu) VALUES (1, 'X')" << "The catalog dmlts " + rule;
    // Item 132 gives him class 1 and, with it, the wear rates of that class as well as its asset
    // types.
    QTest::newRow("wear rates of the class he has") << "KETOAN" << "UPDATE tlhm SET tl_hm = tl_hm WHERE phan_loai = 1" << "";
    QTest::newRow("asset types of the class he has") << "KETOAN" << "UPDATE dmlts SET ten_hieu = ten_hieu WHERE phan_loai = 1" << "";
    // The values would stay the same, yet it is refused: touching a row of class 2 is enough.
    QTest::newRow("wear rates of another class") << "KETOAN" << "UPDATE tlhm SET tl_hm = tl_hm WHERE phan_loai = 2"
                                                 << "The catalog tlhm " + rule;
    // The row as it stands is in his class 1, but the row it would become is in class 2, so the
    // right is asked for both.
    QTest::newRow("asset types moved to another class")
        << "KETOAN" << "UPDATE dmlts SET phan_loai = 2 WHERE phan_loai = 1 AND ma_hieu = '50101'" << "The catalog dmlts " + rule;
    // Item 136 has enabled at 0 and baseright at 1: either one is enough.
    QTest::newRow("titles by a base right") << "KETOAN" << "UPDATE dmcdanh SET ten_hieu = ten_hieu" << "";
    // Item 139 has enabled at 0 and no base right, so here neither applies.
    QTest::newRow("forces with the item disabled") << "KETOAN" << "UPDATE dmll SET ten_hieu = ten_hieu" << "The catalog dmll " + rule;
    // With no menu item to enable, no ordinary user can hold the right; the next row shows that an
    // administrator still may.
    QTest::newRow("accounts have no menu item") << "KETOAN" << "UPDATE dmtk SET ten_hieu = ten_hieu" << "The catalog dmtk " + rule;
    QTest::newRow("accounts by an administrator") << "QUANTRI" << "UPDATE dmtk SET ten_hieu = ten_hieu" << "";
    QTest::newRow("wear rates by an administrator") << "QUANTRI" << "UPDATE tlhm SET tl_hm = tl_hm" << "";
}

void TestSharedWrites::aSharedCatalogIsWrittenOnlyWithTheRightOfItsMenuItem()
{
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, refused);
    const QString before = m_db->scalar(Catalogs).toString();
    // The three users belong to the same unit, so the outcome differs by their rights alone.
    Workstation w(m_server->port(), "DV0102", user);
    const QString said = w.refusal(sql);
    if (refused.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.contains(refused), qPrintable(said));
    // Compared whether or not the statement was refused, which also catches a write that spilled
    // into another of the five catalogs.
    QCOMPARE(m_db->scalar(Catalogs).toString(), before);
}

void TestSharedWrites::changeLogsMeetTheSameRules()
{
    // The forms write through change logs: the same rules hold there.
    Workstation leaf(m_server->port(), "DV010201", "KETOAN");
    const QString tree = m_db->scalar(Tree).toString();
    // The log gives BO, the stored superior, as the original value, so the refusal comes from the
    // rule and not from a row that no longer matches.
    QVERIFY(leaf.refusalOfLog(modifyLog("DMDV", {{"MA_DV2", FieldType::WideString}}, {"DV01"}, "MA_ME", FieldType::WideString,
                                        "BO", "DV010201"))
                .contains("Unit DV01 is changed or removed only by a session of a unit above it"));
    QCOMPARE(m_db->scalar(Tree).toString(), tree);

    Workstation clerk(m_server->port(), "DV0102", "KETOAN");
    // Sends a new wear rate for asset type 50101 of 2026 in the given class. The key is year,
    // class and type, so the class alone decides whether the clerk has the right.
    const auto rate = [&](int assetClass, const QVariant& from, const QVariant& to) {
        return clerk.refusalOfLog(modifyLog("TLHM", {{"NAM", FieldType::Integer}, {"PHAN_LOAI", FieldType::Integer},
                                                     {"MA_HIEU", FieldType::WideString}},
                                            {2026, assetClass, "50101"}, "TL_HM", FieldType::Float, from, to));
    };
    const QString rates = "SELECT string_agg(phan_loai || '=' || tl_hm, ',' ORDER BY phan_loai) FROM tlhm"
                          " WHERE nam = 2026 AND ma_hieu = '50101'";
    // Fixes the starting point: the calls below send 20 as the original value, which must be what
    // the table holds.
    QCOMPARE(m_db->scalar(rates).toString(), QString("1=20,2=20,3=20"));
    QVERIFY(rate(2, 20, 0).contains("The catalog tlhm is changed only by an administrator"));
    QCOMPARE(rate(1, 20, 25), QString());
    // Shows that the accepted log was really stored and that the refused one left class 2 at 20.
    QCOMPARE(m_db->scalar(rates).toString(), QString("1=25,2=20,3=20"));
    // Puts the rate back. The original is now 25, the value stored by the call before.
    QCOMPARE(rate(1, 25, 20), QString());
}

void TestSharedWrites::decimalsTheServiceCannotCarryAreRefused_data()
{
    QTest::addColumn<QString>("sql");
    // The same special values are tried as literals and as bound doubles, since a bound value
    // reaches the database by another way than the statement's text.
    QTest::addColumn<QVariant>("value");   // bound as :PV when valid
    QTest::addColumn<bool>("stored");
    const QString set = "UPDATE ts_khac SET nguyen_gia = %1 WHERE id = 1";
    QTest::newRow("NaN") << set.arg("'NaN'") << QVariant() << false;
    QTest::newRow("infinity") << set.arg("'Infinity'") << QVariant() << false;
    QTest::newRow("minus infinity") << set.arg("'-Infinity'") << QVariant() << false;
    // The limit is 922337203685477.5807, the largest signed 64-bit integer with four decimals
    // split off; 1e16 is more than ten times that.
    QTest::newRow("beyond the fixed point") << set.arg("1e16") << QVariant() << false;
    QTest::newRow("NaN bound") << set.arg(":PV") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("infinity bound") << set.arg(":PV") << QVariant(std::numeric_limits<double>::infinity()) << false;
    // The limit itself is still stored, so the check cuts off nothing that can be carried.
    QTest::newRow("the largest amount") << set.arg("922337203685477.5807") << QVariant() << true;
}

void TestSharedWrites::decimalsTheServiceCannotCarryAreRefused()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);
    const QString cost = "SELECT nguyen_gia::text FROM ts_khac WHERE id = 1";
    Workstation child(m_server->port(), "DV010201", "KETOAN");
    // Without a bound value an invalid QVariant is sent, which means no parameter block.
    const QString said = child.refusal(sql, value.isValid() ? block("PV", FieldType::Float, value) : QVariant());
    if (stored) {
        QCOMPARE(said, QString());
    } else {
        // The constraint's name is part of the check, so a refusal for another reason, such as a
        // syntax error, does not pass.
        QVERIFY2(said.contains("violates check constraint \"nguyen_gia_carried\""), qPrintable(said));
        QCOMPARE(m_db->scalar(cost).toString(), QString("1000000"));
    }
    // The superior unit's list of the asset still comes back.
    Workstation parent(m_server->port(), "DV0102", "QUANTRI");
    // Read from the unit above, because one value that could not be encoded would spoil the list
    // for every unit that sees the asset. The check runs after accepted and refused writes alike.
    const orv::data::RowSet rows =
        decodeRowSet(parent.call(query::Open, {"SELECT nguyen_gia FROM ts_khac WHERE id = 1", QVariant()}).toByteArray());
    QCOMPARE(rows.rows.size(), size_t(1));
    // Compares the scaled integers, so a difference in the last of the four decimals counts and no
    // rounding can hide it.
    QCOMPARE(rows.rows[0].value(0).value<orv::data::Currency>().scaled(),
             orv::data::Currency::parse(m_db->scalar(cost).toString())->scaled());
    // The next data row expects to find 1000000 again after its refusal.
    m_db->exec("UPDATE ts_khac SET nguyen_gia = 1000000 WHERE id = 1");
}

void TestSharedWrites::aParentsSumsOverTheLargestAmountsComeThrough()
{
    // The leaf's clerk stores three assets at the largest amount the wire carries; its
    // superior's sum, consolidated state and asset list still come back, to the last decimal.
    Workstation child(m_server->port(), "DV010201", "KETOAN");
    // Set up before the insert, because a failed comparison returns from the function at once and
    // the rows would otherwise stay for the later tests.
    const auto cleanUp = qScopeGuard([&] { m_db->exec("DELETE FROM ts_khac WHERE id IN (901, 902, 903)"); });
    QCOMPARE(child.refusal("INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts,"
                           " nguyen_gia, ngay_ct) SELECT 900 + g, 'DV010201', 3, 2, '50101', '90' || g, 900 + g, 5,"
                           " 922337203685477.5807, DATE '2024-01-01' FROM generate_series(1, 3) g"),
             QString());
    const QString exact = m_db->scalar("SELECT sum(nguyen_gia)::text FROM ts_khac WHERE id > 900").toString();
    // Scaled by 10000 the sum is 27670116110564327421, about three times what a signed 64-bit
    // integer holds, although each of the three amounts still fits.
    QCOMPARE(exact, QString("2767011611056432.7421"));

    Workstation parent(m_server->port(), "DV0102", "QUANTRI");
    // The first column of the given row as text. A missing row gives an empty string, so it fails
    // the comparison instead of reading past the end.
    const auto cell = [](const QVariant& rowSet, int row = 0) {
        const orv::data::RowSet rows = decodeRowSet(rowSet.toByteArray());
        return rows.rows.size() > size_t(row) ? rows.rows[size_t(row)].value(0).value<orv::data::Currency>().toString() : QString();
    };
    const QString sum = "SELECT sum(nguyen_gia) FROM ts_khac WHERE id > 900";
    QCOMPARE(cell(parent.call(query::Open, {sum, QVariant()})), exact);
    // The same sum once more by the request that carries several statements, whose results must
    // hold wide decimals too.
    QCOMPARE(cell(parent.multi({sum}).value(0)), exact);
    // The consolidated balance of the parent's subtree: its group rows sum the three.
    const QVariantList state = parent.multi(
        {"SELECT pv_du_ts_all2_th('DV0102', DATE '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1)",
         "SELECT max(nguyen_gia) FROM tmp_b1a81", "SELECT -sum(nguyen_gia) * 2 FROM tmp_b1a80 WHERE id_ts > 900"});
    // The largest group row must equal the sum over all assets: with asset 1 at 1000000 that is
    // 2767011612056432.7421.
    QCOMPARE(cell(state.value(1)), m_db->scalar("SELECT sum(nguyen_gia)::text FROM ts_khac").toString());   // with asset 1
    // Twice the sum with its sign turned, so a wide negative amount is carried to the last decimal
    // as well.
    QCOMPARE(cell(state.value(2)), QString("-5534023222112865.4842"));
    // And a value beyond what even a sum can reach is refused as before, not cut.
    QVERIFY(testsupport::ServiceWorkstation::refusal([&] { parent.scalar("SELECT 1e40::numeric"); }).contains("does not fit the decimal type"));
}

void TestSharedWrites::textsTheDatabaseWouldCutAreRefused_data()
{
    QTest::addColumn<QString>("how");   // "param", "log" or "statement"
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QString>("refusal");
    // Joined from pieces, because a literal with the NUL inside would end at it when converted to
    // a QString.
    const QString nul = QString("abc") + QChar(0) + "def";
    QTest::newRow("a NUL in a parameter") << "param" << QVariant(nul)
                                          << "The text of parameter PTEN holds a NUL character";
    // The length is given explicitly; without it the array would stop at the NUL and hold only
    // "abc".
    QTest::newRow("a NUL in bytes bound as a text") << "param" << QVariant(QByteArray("abc\0def", 7))
                                                    << "The value of parameter PTEN is a byte array of 7 bytes, not a text: "
                                                       "it holds a NUL byte";
    // C3 opens a two-byte character, but 28 is a plain '(' and cannot continue it.
    QTest::newRow("invalid UTF-8 bound as a text") << "param" << QVariant(QByteArray("ab\xC3\x28"))
                                                   << "The value of parameter PTEN is a byte array of 4 bytes, not a text: "
                                                      "it holds bytes that are not UTF-8";
    QTest::newRow("a NUL in a change log") << "log" << QVariant(nul)
                                           << "The text of column TEN_HIEU holds a NUL character";
    // Six bytes with a NUL among them, bound for a text column: the log must be refused for their
    // kind, not stored up to the NUL.
    QTest::newRow("bytes in a change log's text") << "log" << QVariant(QByteArray("\x89PNG\0\x01", 6))
                                                  << "The value of column TEN_HIEU is a byte array of 6 bytes, not a text";
    // A QString cannot hold invalid UTF-8, so two control characters mark the place and are
    // swapped for the bad bytes after encoding.
    QTest::newRow("invalid UTF-8 in a change log") << "log" << QVariant(QString("ab\x01\x02"))
                                                   << "Invalid change log: a text that is not valid UTF-8";
    QTest::newRow("a NUL in the statement") << "statement" << QVariant()
                                            << "The text of the statement holds a NUL character";
}

void TestSharedWrites::textsTheDatabaseWouldCutAreRefused()
{
    QFETCH(QString, how);
    QFETCH(QVariant, text);
    QFETCH(QString, refusal);
    const QString name = "SELECT ten_hieu FROM dmpb WHERE ma_dv2 = 'DV010201'";
    Workstation w(m_server->port(), "DV010201", "KETOAN");
    QString said;
    if (how == "param") {
        said = w.refusal("UPDATE dmpb SET ten_hieu = :PTEN WHERE ma_dv2 = 'DV010201'",
                         block("PTEN", FieldType::WideString, text));
    } else if (how == "log") {
        // The swap below puts two bytes in place of two, so any length written in the log stays
        // right. In the other log cases the pattern does not occur and the log goes out as
        // encoded.
        QByteArray log = modifyLog("DMPB", {{"MA_DV2", FieldType::WideString}, {"MA_HIEU", FieldType::WideString}},
                                   {"DV010201", "PB01"}, "TEN_HIEU", FieldType::WideString, "Kế toán", text);
        // Control bytes stand for two bytes that no UTF-8 encoder writes (a lead byte, then no
        // continuation): only a foreign client sends them.
        log.replace(QByteArray("ab\x01\x02"), QByteArray("ab\xC3\x28"));
        said = w.refusalOfLog(log);
    } else {
        // Cut at the NUL, the statement would still run, without its last condition.
        said = w.refusal("UPDATE dmpb SET ten_hieu = 'x' WHERE ma_dv2 = 'DV010201'" + QString(QChar(0)) + " AND false");
    }
    QVERIFY2(said.contains(refusal), qPrintable(said));
    // A value cut at its NUL would show up here as 'abc', and the shortened statement would have
    // left 'x'.
    QCOMPARE(m_db->scalar(name).toString(), QString("Kế toán"));
}

void TestSharedWrites::aSaveThatFindsTheValuesTakenIsSentAgain()
{
    // A service that holds 20000 values at once, 10000 of them for one user: two others'
    // large requests leave less than a save of 200 rows needs while they run.
    QTemporaryDir dir;
    // A second service on the same database, so the small limits do not touch the other tests.
    TMainForm2 server(m_db->writeSettingsFile(dir.filePath("small.conf"),
                                              "max_frame_elements=20000\nmax_frame_elements_per_account=10000\n"));
    server.Start();
    // The two large requests need two users: one alone may hold 10000 values, which would leave
    // 10000 free. The save comes from a third user, so it meets the service's limit and not his
    // own.
    Workstation first(server.port(), "DV0102", "THUKHO"), second(server.port(), "DV0102", "QUANTRI");
    Workstation saver(server.port(), "DV010201", "KETOAN");
    QueryConnection connection;
    connection.client = &saver.client;
    ClientQuery q;
    q.connection = connection;
    q.setSql("SELECT ma_dv2, ma_hieu, ten_hieu FROM dmpb WHERE ma_dv2 = 'DV010201'");
    q.updateTableName = "DMPB";
    q.keyFields = "MA_DV2;MA_HIEU";
    q.open();
    // The rows are only collected here and go out together with applyUpdates(). Three columns in
    // 200 rows make at least 600 values, more than the 400 or so left while both large requests
    // run.
    for (int i = 1; i <= 200; ++i)
        q.appendValues({"DV010201", QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Phòng %1").arg(i)});

    // 9800 stays below the 10000 allowed to one user, while two such lists take 19600 of the
    // 20000.
    QVariantList held;
    for (int i = 0; i < 9800; ++i)
        held.append(i);
    std::vector<std::thread> hogs;
    // The list goes along as an extra argument so that the service has to hold its values while
    // the statement sleeps. Both threads only read it, and each uses its own workstation.
    for (Workstation* w : {&first, &second})
        hogs.emplace_back([w, &held] { w->call(query::Execute, {"select pg_sleep(0.7)", QVariant(), QVariant(held)}); });
    // Waits until both requests have been taken in: after the first alone about 10200 values would
    // still be free, and the save would find room.
    QTRY_VERIFY_WITH_TIMEOUT(server.server().elementsAvailable() < 1000, 5000);
    QElapsedTimer t;
    t.start();
    const QString said = testsupport::ServiceWorkstation::refusal([&] { q.applyUpdates(); });
    // Taken before the threads are joined, so it measures the save and not the end of the large
    // requests.
    const qint64 took = t.elapsed();
    for (std::thread& h : hogs)
        h.join();
    QVERIFY2(said.isEmpty(), qPrintable(said));
    // A save accepted at its first sending would answer much sooner. Without this lower bound the
    // test would also pass when the service never ran short.
    QVERIFY2(took >= 900, qPrintable(QStringLiteral("stored after %1 ms: never refused").arg(took)));
    // Exactly 200: the repeated sending lost no row and stored none twice.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM dmpb WHERE ma_dv2 = 'DV010201' AND ma_hieu LIKE 'Q%'").toInt(), 200);
    m_db->exec("DELETE FROM dmpb WHERE ma_dv2 = 'DV010201' AND ma_hieu LIKE 'Q%'");
}

QTEST_MAIN(TestSharedWrites)
#include "tst_shared_writes.moc"
