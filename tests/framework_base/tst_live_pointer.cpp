// A control being destroyed sends its last events through the filters as a plain QWidget:
// the filters' pointers must read it as gone then, not as the box it was.
#include "framework/forms/LivePointer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

/// Watches a box and notes what its pointer reads while the box's destroy event passes.
template <class Box>
class DestroyWatch : public QObject {
public:
    explicit DestroyWatch(Box* box) : m_box(box) { box->installEventFilter(this); }

    bool sawDestroy = false;
    bool matchedWhileDestroyed = true;
    bool readWhileDestroyed = true;
    Box* box() const { return m_box; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Destroy) {
            sawDestroy = true;
            matchedWhileDestroyed = watched == m_box;
            readWhileDestroyed = m_box.get() != nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    LivePointer<Box> m_box;
};

template <class Box>
void checkBoxReadsGoneWhileDestroyed()
{
    auto* box = new Box;
    DestroyWatch<Box> watch(box);
    QCOMPARE(watch.box(), box);
    QWidget* asWidget = box;
    QVERIFY(watch.box() == asWidget);
    delete box;
    QVERIFY(watch.sawDestroy);
    QVERIFY(!watch.matchedWhileDestroyed);
    QVERIFY(!watch.readWhileDestroyed);
    QVERIFY(!watch.box());
}

}  // namespace

class TestLivePointer : public QObject {
    Q_OBJECT
private slots:
    void controlBeingDestroyedReadsAsGone()
    {
        checkBoxReadsGoneWhileDestroyed<QLineEdit>();
        checkBoxReadsGoneWhileDestroyed<QComboBox>();
    }
};

QTEST_MAIN(TestLivePointer)
#include "tst_live_pointer.moc"
