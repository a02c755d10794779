/*
 * Keeps at most one Qt translator installed and swaps it when the language changes; a call from
 * outside the application's thread does nothing.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QThread>
#include <QTranslator>

#include <memory>

namespace nlw::ui {

void useQtTranslations(const QString& language)
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QPointer<QTranslator> installed;
    static QString installedLanguage;
    // A failed load leaves installed null, so asking for the same language again repeats the
    // attempt.
    if (language == installedLanguage && (installed || language.isEmpty()))
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        installed->deleteLater();
    }
    installedLanguage = language;
    if (language.isEmpty() || language == QLatin1String("en"))
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // The application owns the translator from here on, and the QPointer turns null when the
    // translator is deleted.
    translator->setParent(app);
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
}

} // namespace nlw::ui
