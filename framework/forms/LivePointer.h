#pragma once

#include <QObject>
#include <QPointer>

/// A guarded pointer to a control that an event filter compares with the objects it is handed.
///
/// QPointer<T> casts its object to T on every read. A widget being destroyed still sends its
/// last events (its destroy event, a focus change) through the filters after its own class is
/// gone, when it is a plain QWidget: casting it then is undefined, and so is calling it. This
/// pointer stores the QObject and reads as T only while the object still is one, so a control
/// being destroyed reads as gone: a filter comparing `watched == box` simply sees another object.
template <class T>
class LivePointer {
public:
    LivePointer(T* object = nullptr) : m_object(object) {}
    LivePointer& operator=(T* object)
    {
        m_object = object;
        return *this;
    }

    /// The control, or nullptr once it is deleted or while it is being destroyed.
    T* get() const { return qobject_cast<T*>(m_object.data()); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    QPointer<QObject> m_object;
};
