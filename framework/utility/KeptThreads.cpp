#include "framework/utility/KeptThreads.h"

#include <QThreadPool>

QThreadPool& keptThreads()
{
    // Never destroyed: a task may still be running while the program ends.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(1024);
        return p;
    }();
    return *pool;
}
