#pragma once
// Stand-in resource components for the dialog tests: they record when they are created and
// called, and answer texts from a table the test gives.
#include "host/ComponentRegistry.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace nlw::testing {

struct ComponentLog {
    QStringList events;
};

class RecordingFont final : public host::clsFont {
public:
    explicit RecordingFont(std::shared_ptr<ComponentLog> log) : log_(std::move(log)) {}
    void Set_Font(QWidget* form) override
    {
        log_->events << QStringLiteral("Set_Font:") + form->objectName();
    }

private:
    std::shared_ptr<ComponentLog> log_;
};

// The text a stand-in's table holds for id; false (text untouched) when it holds none.
inline bool tableText(const QHash<int, QString>& texts, int id, QString& text)
{
    if (!texts.contains(id))
        return false;
    text = texts.value(id);
    return true;
}

class TableResource final : public host::clsResource {
public:
    TableResource(std::shared_ptr<ComponentLog> log, QHash<int, QString> texts)
        : texts_(std::move(texts))
    {
        log->events << QStringLiteral("clsResource");
    }
    bool GetText(QString& text, std::int16_t id) override { return tableText(texts_, id, text); }

private:
    QHash<int, QString> texts_;
};

class TableVqResource final : public host::clsVqResource {
public:
    TableVqResource(std::shared_ptr<ComponentLog> log, QHash<int, QString> texts)
        : texts_(std::move(texts))
    {
        log->events << QStringLiteral("clsVqResource");
    }
    bool GetText(QString& text, std::int16_t& id) override { return tableText(texts_, id, text); }

private:
    QHash<int, QString> texts_;
};

// The three resource components replaced for the lifetime of the guard.
class StandInResources {
public:
    StandInResources(QHash<int, QString> logicTexts,
                     QHash<int, QString> sharedTexts = {{1, QStringLiteral("Norvo")},
                                                        {2, QStringLiteral("Wizard")}})
        : log(std::make_shared<ComponentLog>()),
          font_(host::fontProgId(QStringLiteral("50")),
                [l = log] { return std::make_shared<RecordingFont>(l); }),
          shared_(host::resourceProgId(QStringLiteral("50")),
                  [l = log, t = sharedTexts] { return std::make_shared<TableResource>(l, t); }),
          logic_(host::vqResourceProgId(QStringLiteral("50")),
                 [l = log, t = logicTexts] { return std::make_shared<TableVqResource>(l, t); })
    {
    }

    std::shared_ptr<ComponentLog> log;

private:
    host::ScopedComponentOverride font_;
    host::ScopedComponentOverride shared_;
    host::ScopedComponentOverride logic_;
};

// A text table with the given block counts (headers 201 to 207) whose every text is "t<id>".
inline QHash<int, QString> numberedTexts(const int (&counts)[7])
{
    QHash<int, QString> texts;
    texts.insert(200, QStringLiteral("7"));
    texts.insert(2000, QStringLiteral("t2000"));
    for (int k = 1; k <= 7; ++k) {
        texts.insert(200 + k, QString::number(counts[k - 1]));
        for (int i = 0; i < counts[k - 1]; ++i) {
            const int id = 2001 + 100 * (k - 1) + i;
            texts.insert(id, QStringLiteral("t%1").arg(id));
        }
    }
    return texts;
}

} // namespace nlw::testing
