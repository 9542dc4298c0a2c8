#pragma once
// Carries field-change notifications from an edit form to the view definition that opened it: the
// form owns a proxy, the definition owns the stub and hands it to every form it opens.
#include <QObject>
#include <QPointer>

#include <functional>

class TVexlField;

class TVexlDBEventStub : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(QObject *sender, TVexlField *field)> OnFieldChanged;
};

class TVexlDBEventProxy : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TVexlDBEventStub *Stub() const { return m_stub; }
    void SetStub(TVexlDBEventStub *stub) { m_stub = stub; }
    // For holders that keep the stub as a plain object: anything but a stub leaves the proxy without one.
    void SetStubObject(QObject *stub) { m_stub = qobject_cast<TVexlDBEventStub *>(stub); }
    // Raises the stub's event when there is a stub with the event assigned; nothing otherwise.
    virtual void FieldChanged(QObject *sender, TVexlField *field);
    // Streaming: a proxy made in code is never written into a form's description.
    virtual bool Persistent() const { return true; }

private:
    QPointer<TVexlDBEventStub> m_stub; // the stub belongs to the view definition and may go first
};

// The proxy a data-entry form makes for itself ("TMP_EventProxy"): never written with the form.
class TNotPersistentEventProxy : public TVexlDBEventProxy {
    Q_OBJECT
public:
    using TVexlDBEventProxy::TVexlDBEventProxy;
    bool Persistent() const override { return false; }
};
