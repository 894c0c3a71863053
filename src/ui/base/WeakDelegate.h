#pragma once

#include <QObject>
#include <QPointer>

// A delegate pointer that is held weakly when the delegate is a QObject (the
// screens are): once that object is gone, get() answers null. A delegate that
// is no QObject is kept as given; its owner clears it.
template <typename Interface>
class WeakDelegate
{
public:
    void set(Interface *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object;
    }
    Interface *get() const { return m_isObject && !m_object ? nullptr : m_delegate; }

private:
    Interface *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
