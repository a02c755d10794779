#pragma once
// Keeps the messages Qt prints (warnings and the like) while an object of it lives, so that a
// test can tell that an operation made Qt complain. Messages still reach stderr.
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace nlw::test {

class QtMessages {
public:
    QtMessages() : previous_(qInstallMessageHandler(&QtMessages::keep)) { current() = this; }
    ~QtMessages()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    // The messages that contain the text.
    QStringList containing(const QString& text) const
    {
        QMutexLocker lock(&mutex_);
        return kept_.filter(text);
    }

private:
    static QtMessages*& current()
    {
        static QtMessages* instance = nullptr;
        return instance;
    }
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QtMessages* self = current()) {
            {
                QMutexLocker lock(&self->mutex_);
                self->kept_ << message;
            }
            if (self->previous_)
                self->previous_(type, context, message);
        }
    }

    QtMessageHandler previous_;
    mutable QMutex mutex_;
    QStringList kept_;
};

} // namespace nlw::test
