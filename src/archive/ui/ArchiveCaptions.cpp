// The texts of the window "Archiv" in the program's seven languages.
#include "ArchiveCaptions.h"

#include "gui/Phrases.h"
#include "link/TextsInLanguage.h"

namespace kalvo::archive::ui {

namespace {

const gui::LanguageTexts &Row(Caption caption)
{
    // Columns: deutsch, englisch, französisch, italienisch, tschechisch, nederlandske, spain.
    static const gui::LanguageTexts kTexts[] = {
        {u"Archiv", u"Archive", u"Archives", u"Archivio", u"Archiv", u"Archief", u"Archivo"},
        {u"ID-Nr", u"ID no.", u"N° ID", u"N. ID", u"ID č.", u"ID-nr.", u"N.º ID"},
        {u"Typ", u"Type", u"Type", u"Tipo", u"Typ", u"Type", u"Tipo"},
        {u"Kunde", u"Customer", u"Client", u"Cliente", u"Zákazník", u"Klant", u"Cliente"},
        {u"Text", u"Text", u"Texte", u"Testo", u"Text", u"Tekst", u"Texto"},
        {u"Ergebnis", u"Result", u"Résultat", u"Esito", u"Výsledek", u"Resultaat", u"Resultado"},
        {u"Vorschrift", u"Regulation", u"Norme", u"Norma", u"Předpis", u"Voorschrift", u"Norma"},
        {u"alle", u"all", u"tous", u"tutti", u"vše", u"alle", u"todos"},
        {u"bestanden", u"passed", u"réussi", u"superato", u"vyhověl", u"geslaagd", u"superado"},
        {u"nicht bestanden", u"failed", u"échoué", u"non superato", u"nevyhověl", u"niet geslaagd",
         u"no superado"},
        {u"von", u"from", u"du", u"dal", u"od", u"van", u"desde"},
        {u"bis", u"to", u"au", u"al", u"do", u"tot", u"hasta"},
        {u"fällig vor", u"due before", u"échéance avant", u"scadenza prima del", u"splatné před",
         u"vervalt voor", u"vence antes de"},
        {u"Suchen", u"Search", u"Rechercher", u"Cerca", u"Hledat", u"Zoeken", u"Buscar"},
        {u"Verlauf des Geräts", u"Device history", u"Historique de l'appareil", u"Storico dell'apparecchio",
         u"Historie přístroje", u"Geschiedenis van het apparaat", u"Historial del aparato"},
        {u"%1 Protokoll|%1 Protokolle", u"%1 test record|%1 test records",
         u"%1 procès-verbal|%1 procès-verbaux", u"%1 verbale|%1 verbali",
         u"%1 protokol|%1 protokoly|%1 protokolů", u"%1 testrapport|%1 testrapporten",
         u"%1 informe|%1 informes"},
        {u" - %1: kein datierter Test", u" - %1: no dated test", u" - %1 : aucun essai daté",
         u" - %1: nessuna prova datata", u" - %1: žádná datovaná zkouška", u" - %1: geen gedateerde test",
         u" - %1: ningún ensayo con fecha"},
        {u" - %1: zuletzt geprüft %2, nächste Prüfung %3 (alle %4 Monate)",
         u" - %1: last tested %2, next test %3 (every %4 months)",
         u" - %1 : dernier essai %2, prochain essai %3 (tous les %4 mois)",
         u" - %1: ultima prova %2, prossima prova %3 (ogni %4 mesi)",
         u" - %1: naposledy zkoušeno %2, další zkouška %3 (každých %4 měsíců)",
         u" - %1: laatst getest %2, volgende test %3 (elke %4 maanden)",
         u" - %1: último ensayo %2, próximo ensayo %3 (cada %4 meses)"},
        {u"%1 Bericht -> %2|%1 Berichte -> %2", u"%1 report -> %2|%1 reports -> %2",
         u"%1 rapport -> %2|%1 rapports -> %2", u"%1 rapporto -> %2|%1 rapporti -> %2",
         u"%1 zpráva -> %2|%1 zprávy -> %2|%1 zpráv -> %2", u"%1 rapport -> %2|%1 rapporten -> %2",
         u"%1 informe -> %2|%1 informes -> %2"},
        {u"%1 Protokoll -> %2|%1 Protokolle -> %2", u"%1 test record -> %2|%1 test records -> %2",
         u"%1 procès-verbal -> %2|%1 procès-verbaux -> %2", u"%1 verbale -> %2|%1 verbali -> %2",
         u"%1 protokol -> %2|%1 protokoly -> %2|%1 protokolů -> %2",
         u"%1 testrapport -> %2|%1 testrapporten -> %2", u"%1 informe -> %2|%1 informes -> %2"},
        {u"Nr", u"No.", u"N°", u"N.", u"Č.", u"Nr.", u"N.º"},
        {u"Prüfdatum", u"Test date", u"Date d'essai", u"Data prova", u"Datum zkoušky", u"Testdatum",
         u"Fecha de ensayo"},
        {u"Nächste Prüfung", u"Next test", u"Prochain essai", u"Prossima prova", u"Další zkouška",
         u"Volgende test", u"Próximo ensayo"},
        {u"Prüfintervalle", u"Test intervals", u"Intervalles d'essai", u"Intervalli di prova",
         u"Intervaly zkoušek", u"Testintervallen", u"Intervalos de ensayo"},
        {u"Intervall", u"Interval", u"Intervalle", u"Intervallo", u"Interval", u"Interval", u"Intervalo"},
        {u"Monate", u"months", u"mois", u"mesi", u"měsíců", u"maanden", u"meses"},
        {u"eigenes Intervall für Gerät %1", u"own interval for device %1",
         u"intervalle propre à l'appareil %1", u"intervallo proprio per l'apparecchio %1",
         u"vlastní interval pro přístroj %1", u"eigen interval voor apparaat %1",
         u"intervalo propio para el aparato %1"},
        {u"Bitte warten ...", u"Please wait ...", u"Veuillez patienter ...", u"Attendere prego ...",
         u"Čekejte prosím ...", u"Even geduld ...", u"Espere, por favor ..."},
        {u"Archiv-Einstellungen", u"Archive settings", u"Paramètres des archives",
         u"Impostazioni dell'archivio", u"Nastavení archivu", u"Archiefinstellingen", u"Ajustes del archivo"},
        {u"Gelesene Protokolle ins Archiv aufnehmen", u"Keep records read in the archive",
         u"Archiver les procès-verbaux lus", u"Archiviare i verbali letti",
         u"Ukládat načtené protokoly do archivu", u"Gelezen testrapporten archiveren",
         u"Archivar los informes leídos"},
        {u"Archiv (Datei oder Server):", u"Archive (file or server):", u"Archives (fichier ou serveur) :",
         u"Archivio (file o server):", u"Archiv (soubor nebo server):", u"Archief (bestand of server):",
         u"Archivo (fichero o servidor):"},
        {u"Leer: die Datei im Benutzerordner. Ein Server: "
         u"postgresql://benutzer:passwort@server:port/datenbank",
         u"Empty: the file in the user's folder. A server: postgresql://user:password@host:port/database",
         u"Vide : le fichier du dossier utilisateur. Un serveur : "
         u"postgresql://utilisateur:motdepasse@serveur:port/base",
         u"Vuoto: il file nella cartella utente. Un server: "
         u"postgresql://utente:password@server:porta/database",
         u"Prázdné: soubor ve složce uživatele. Server: postgresql://uživatel:heslo@server:port/databáze",
         u"Leeg: het bestand in de gebruikersmap. Een server: "
         u"postgresql://gebruiker:wachtwoord@server:poort/database",
         u"Vacío: el fichero de la carpeta del usuario. Un servidor: "
         u"postgresql://usuario:contraseña@servidor:puerto/base"},
        {u"Kunde im Protokoll", u"Customer in record", u"Client du procès-verbal", u"Cliente nel verbale",
         u"Zákazník v protokolu", u"Klant in testrapport", u"Cliente en el informe"},
        {u"Kunde der gelesenen Protokolle, die keinen nennen:",
         u"Customer of the records read that name none:",
         u"Client des procès-verbaux lus qui n'en nomment aucun :",
         u"Cliente dei verbali letti che non ne indicano uno:",
         u"Zákazník načtených protokolů, které žádného neuvádějí:",
         u"Klant van de gelezen testrapporten zonder klant:",
         u"Cliente de los informes leídos que no indican ninguno:"},
    };
    static_assert(std::size(kTexts) == static_cast<size_t>(Caption::CustomerOfRead) + 1);
    return kTexts[static_cast<size_t>(caption)];
}

} // namespace

QString CaptionText(Caption caption, const QString &language)
{
    return gui::InLanguage(Row(caption), language);
}

QString CountedCaption(Caption caption, qsizetype count, const QString &language)
{
    return link::CountedText(Row(caption), count, language);
}

} // namespace kalvo::archive::ui
