/*
 * Translates the host's captions, using the English text itself as the key. ht() works out the
 * language on each call through hostTable() and hostLanguage(), then looks the text up, falling
 * back to the English where there is no table or no entry. hostLanguage() and hostTable() both
 * rely on translations(), so a new language needs a table and a line there, and nothing else in
 * the lookup changes.
 */
#include "demohost/HostTexts.h"

#include "host/components/ResourceTextFile.h"

#include <QHash>

namespace logicwiz::host {

namespace {

using Table = QHash<QString, QString>;

// English text -> German text.
const Table& germanTexts()
{
    // Each key must equal the text given to ht() character by character, or the caption quietly
    // stays English. That includes the "&" that marks the shortcut letter and the kind of
    // ellipsis: "&Open..." has three dots, "&Statement wizard…" a single character. A translation
    // may put its "&" before another letter, but has to keep %1, which the caller fills in
    // afterwards. A text has one translation wherever it is used.
    static const Table texts = {
        {"&File", "&Datei"},
        {"&New", "&Neu"},
        {"&Open...", "Ö&ffnen..."},
        {"Save &As...", "Speichern &unter..."},
        {"&Recent files", "&Zuletzt geöffnet"},
        {"(none)", "(keine)"},
        {"Clear list", "Liste leeren"},
        {"&Close workbook", "Arbeitsmappe s&chließen"},
        {"E&xit", "&Beenden"},
        {"&Wizard", "&Assistent"},
        {"&Statement wizard…", "&Anweisungs-Assistent…"},
        {"&Compose for another module…", "Für ein anderes &Modul erstellen…"},
        {"&Write text…", "&Text schreiben…"},
        {"Se&ttings…", "&Einstellungen…"},
        {"&Window", "&Fenster"},
        {"Connection settings", "Verbindungseinstellungen"},
        {"Use the built-in stand-in admin server", "Eingebauten Ersatz-Admin-Server verwenden"},
        {"Server address:", "Serveradresse:"},
        {"User id:", "Benutzer-ID:"},
        {"Application set:", "Anwendungsgruppe:"},
        {"Application:", "Anwendung:"},
        {"Composed statement", "Erstellte Anweisung"},
        {"The wizard composed this statement for another module:",
         "Der Assistent hat diese Anweisung für ein anderes Modul erstellt:"},
        {"&Copy", "&Kopieren"},
        {"Close", "Schließen"},
        {"Write text", "Text schreiben"},
        {"Text:", "Text:"},
        {"Layout:", "Anordnung:"},
        {"One cell", "Eine Zelle"},
        {"Spaced block (pieces split at \"/\")", "Block mit Abstand (Teile an \"/\" getrennt)"},
        {"Lines inserted as rows", "Zeilen als neue Zeilen eingefügt"},
        {"Lines from the active cell", "Zeilen ab der aktiven Zelle"},
        {"&Write", "&Schreiben"},
        {"Cancel", "Abbrechen"},
        {"Statement wizard", "Anweisungs-Assistent"},
        {"Demo host", "Demo-Host"},
        {"Sheet1", "Tabelle1"},
        {"Book%1", "Mappe%1"},
        {"Ready", "Bereit"},
        {"No workbook is open.", "Keine Arbeitsmappe geöffnet."},
        {"Chart sheet: it has no cells.", "Diagrammblatt: es hat keine Zellen."},
        {"Open workbook", "Arbeitsmappe öffnen"},
        {"Save workbook as", "Arbeitsmappe speichern unter"},
        {"Workbooks (*.xlsx)", "Arbeitsmappen (*.xlsx)"},
        {"The workbook could not be opened.", "Die Arbeitsmappe konnte nicht geöffnet werden."},
        {"The workbook could not be saved.", "Die Arbeitsmappe konnte nicht gespeichert werden."},
        {"The text could not be written.", "Der Text konnte nicht geschrieben werden."},
        {"The cell could not be changed.", "Die Zelle konnte nicht geändert werden."},
        {"The wizard could not be opened.", "Der Assistent konnte nicht geöffnet werden."},
        {"Nothing was composed: the wizard was cancelled.",
         "Nichts erstellt: der Assistent wurde abgebrochen."},
        {"Save changes to \"%1\" before closing?",
         "Änderungen an \"%1\" vor dem Schließen speichern?"},
        {"Saved %1", "Gespeichert: %1"},
        {"Saving \"%1\" here keeps its values only.",
         "Hier gespeichert, behält \"%1\" nur seine Werte."},
        {"The workbook holds what this host cannot keep: %1. It will not be in the saved file.",
         "Die Arbeitsmappe enthält, was dieser Host nicht behalten kann: %1. Es fehlt in der "
         "gespeicherten Datei."},
        {"Save values only", "Nur Werte speichern"},
        {"This workbook holds what the demo host cannot keep: %1. Saving it here keeps its "
         "values only.",
         "Diese Arbeitsmappe enthält, was der Demo-Host nicht behalten kann: %1. Hier "
         "gespeichert, behält sie nur ihre Werte."},
        {"Opened %1", "Geöffnet: %1"},
        {"Server: %1", "Server: %1"},
        {"built-in server at %1", "eingebauter Server unter %1"},
        {"The built-in admin server could not start: %1",
         "Der eingebaute Admin-Server konnte nicht starten: %1"},
        {"The settings could not be kept.", "Die Einstellungen konnten nicht gespeichert werden."},
        {"%1 cannot be written; the settings hold until the program ends.",
         "%1 kann nicht geschrieben werden; die Einstellungen gelten, bis das Programm endet."},
        {"this build has no built-in admin server",
         "dieser Build hat keinen eingebauten Admin-Server"},
        {"Your text is kept; correct the cause and write it again.",
         "Ihr Text bleibt erhalten; beheben Sie die Ursache und schreiben Sie ihn erneut."},
    };
    // Built on the first call and kept until the program ends, so the pointers translations()
    // hands out stay valid.
    return texts;
}

// One table per language; English needs none.
const Table* translations(const QString& language)
{
    // Expects the bare language code; hostLanguage() has already cut off the region.
    if (language == QLatin1String("de"))
        return &germanTexts();
    return nullptr;
}

} // namespace

QString hostLanguage()
{
    // The user's order decides: with fr_FR, de_DE, en_US the French entry is skipped for lack of a
    // table and "de" is returned. English has to be tested by name because it has no table either;
    // without that, en_US followed by de_DE would give German.
    for (const QString& candidate : nlw::host::localeCandidates()) {
        // Keeps what stands before the first underscore: "de_AT" becomes "de", and a plain "de"
        // stays as it is.
        const QString language = candidate.section(u'_', 0, 0);
        if (language == QLatin1String("en") || translations(language))
            return language;
    }
    // Reached when the list is empty or names no language the host can show.
    return QStringLiteral("en");
}

namespace {
// Null for English, which ht() takes as the sign to return its text unchanged.
const Table* hostTable()
{
    return translations(hostLanguage());
}

} // namespace

QString ht(const char* english)
{
    // Decoded as UTF-8, as the table's keys are, so that a text with "…" finds its entry.
    const QString text = QString::fromUtf8(english);
    const Table* table = hostTable();
    // The second argument of value() is its result for a missing key, so an untranslated caption
    // shows in English rather than empty.
    return table ? table->value(text, text) : text;
}

} // namespace logicwiz::host
