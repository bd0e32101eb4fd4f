// Any text as the voice is given it: its pauses kept, abbreviations, capitals and numbers as words,
// symbols read or left out; the game's own texts as they are said; the viewer's line as words.
#include "core/helpcore.h"
#include "core/speakable.h"
#include "core/turn.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Checks how Dutch text becomes words for the voice, through kk::speakable and
// kk::speakableScoreLine. Qt Test fills a table from a slot ending in _data, then runs the slot of
// the same name once for each row, fetching the columns by name. Some inputs are written out here,
// others come from the game's message functions, so a change of wording there shows up as a
// failing row. The help file is read from disk and checked for patterns and headings instead of
// against a full expected text.
const QString CRLF = QStringLiteral("\r\n");

// The outcome box as the voice reads it: its title above its lines.
QString outcomeBox(kk::Outcome o, qint16 inzet)
{
    // One line break stands between title and message, so a row built from this also checks that
    // the title keeps a pause of its own: "PRIMA !" must come out as "Prima!" before the next
    // sentence.
    return kk::outcomeTitle(o) + CRLF + kk::outcomeMessage(o, inzet);
}

} // namespace

class TstSpeakable : public QObject {
    Q_OBJECT
private slots:
    // Each expected text is also fed back as input by speakable(), so a new row's second value
    // must be one that the function leaves unchanged.
    void speakable_data()
    {
        // The columns must exist before the first row, and each row streams its values in this
        // order. QFETCH looks them up by these names and needs the same type.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");

        // A mark standing apart is dropped by the speech service: it is joined to its word.
        QTest::newRow("marks: exclamation apart") << "PRIMA !"
                                                  << "Prima!";
        QTest::newRow("marks: question apart") << "hoger ?"
                                               << "Hoger?";
        QTest::newRow("marks: question apart, end of a sentence") << "Wil je de 10 hoogste scores zien ?"
                                                                  << "Wil je de 10 hoogste scores zien?";
        // A colon counts as a closing mark, so no full stop is added behind it. The leading space
        // goes.
        QTest::newRow("marks: colon apart") << " Kies de muziek :"
                                            << "Kies de muziek:";
        QTest::newRow("marks: comma apart") << "Ja , nee"
                                            << "Ja, nee.";
        // Two stops shrink to one, but three are an ellipsis and stay, as the next rows show.
        QTest::newRow("marks: two full stops are one") << "Kies nu tussen 'lager' of 'hoger'.."
                                                       << "Kies nu tussen 'lager' of 'hoger'.";
        QTest::newRow("marks: ellipsis apart, at the end") << "JE NAAM IS ..."
                                                           << "Je naam is...";
        // The ellipsis does not start a new sentence here: "tot" keeps its small letter.
        QTest::newRow("marks: ellipsis apart, inside") << "Bedankt voor je moeite en ... tot een volgende keer !"
                                                       << "Bedankt voor je moeite en... tot een volgende keer!";
        QTest::newRow("marks: ellipsis character") << "Jos\u2026"
                                                   << "Jos...";
        // Equal marks shrink to one, and in "?!" the question mark wins.
        QTest::newRow("marks: a run of marks is the one that counts") << "Fijn zo !! Echt ?!"
                                                                      << "Fijn zo! Echt?";
        // The dash alone would give "Community, ...". The comma gives way, so that one pause is
        // left and not two.
        QTest::newRow("marks: a dash apart is a comma, taken into the ellipsis")
            << "Met dank aan : All Internet Community - ..."
            << "Met dank aan: All Internet Community...";
        // Hyphen and em dash are treated alike when spaces surround them. A hyphen inside a word,
        // as in "top-10" or "USB-stick", stays.
        QTest::newRow("marks: dashes around a phrase") << "Het spel - en de muziek \u2014 stoppen"
                                                       << "Het spel, en de muziek, stoppen.";
        QTest::newRow("marks: glued to the next word") << "zien ?Ja"
                                                       << "Zien? Ja.";
        // There is no earlier word to join these marks to, so they go, and "en" becomes the first
        // word with its capital.
        QTest::newRow("marks: before the first word") << "... en toen"
                                                      << "En toen.";

        // Each line ends with a mark; a wrapped line goes on with its sentence.
        QTest::newRow("lines: title and line, CR LF") << "PRIMA !\r\nJe keuze is GOED !"
                                                      << "Prima! Je keuze is goed!";
        // The heading gets one full stop, and the empty line adds no second pause.
        QTest::newRow("lines: heading without a mark, empty line") << "KAARTENKLIM\r\n\r\nWelkom bij Kaartenklim!"
                                                                   << "Kaartenklim. Welkom bij Kaartenklim!";
        QTest::newRow("lines: LF") << "DE PUNTEN\n\nGoed geraden? Dan krijg je je inzet erbij."
                                   << "De punten. Goed geraden? Dan krijg je je inzet erbij.";
        QTest::newRow("lines: CR") << "Eerste regel\rTweede regel"
                                   << "Eerste regel. Tweede regel.";
        // The next line starts with a capital, so the break is read as the end of a sentence. The
        // row after this one shows the opposite: a small letter goes on with the sentence, joined
        // by a space.
        QTest::newRow("lines: a capital starts a new sentence") << "Gebruikers\r\nAnna"
                                                                << "Gebruikers. Anna.";
        QTest::newRow("lines: a wrapped line goes on")
            << "Bij dit spel raad je steeds of de volgende\r\nkaart lager of hoger is dan de open kaart."
            << "Bij dit spel raad je steeds of de volgende kaart lager of hoger is dan de open kaart.";
        // The added full stop comes after the closing quote, not inside it.
        QTest::newRow("lines: after a quote") << "Gebruik in dit scherm even de knop 'HELP'"
                                              << "Gebruik in dit scherm even de knop 'help'.";
        // The stop comes after the bracket. A first word behind an opening bracket keeps its small
        // letter.
        QTest::newRow("lines: after a bracket") << "(maximum 15 tekens)"
                                                << "(maximum 15 tekens).";
        // The break must not close the line before the mark is seen, or this would give "Hoger."
        // and a stray question mark.
        QTest::newRow("lines: a mark on a line of its own") << "hoger\r\n?"
                                                            << "Hoger?";
        QTest::newRow("lines: spaces and tabs") << "  Je  hebt\tgewonnen  "
                                                << "Je hebt gewonnen.";
        // Nothing in gives nothing out: no lone full stop is added to an empty text. The next two
        // rows hold the same for texts that become empty on the way.
        QTest::newRow("lines: nothing") << ""
                                        << "";
        QTest::newRow("lines: only empty lines and spaces") << "\r\n\r\n   \n"
                                                            << "";
        // The dashes stand apart, yet leave no comma, since there are no words to pause between.
        QTest::newRow("lines: only symbols") << "***\r\n- - -"
                                             << "";

        // The last stop of "a.u.b." belongs to the abbreviation and goes with it. The stop at the
        // end is the line's own, added after the bracket.
        QTest::newRow("abbreviations: a.u.b. inside brackets")
            << "Vul even je naam in. (maximum 15 tekens a.u.b.)"
            << "Vul even je naam in. (maximum 15 tekens alsjeblieft).";
        // The stop of "o.a." disappears in mid-sentence, while the one of "enz." also ends the
        // text and so one stop remains.
        QTest::newRow("abbreviations: o.a., bijv. and enz.") << "Dieren, o.a. paarden, bijv. een pony, enz."
                                                             << "Dieren, onder andere paarden, bijvoorbeeld een "
                                                                "pony, enzovoort.";
        // The slash is part of the abbreviation and is not read as "of", as a slash standing apart
        // is.
        QTest::newRow("abbreviations: t/m") << "Toets 1 t/m 5"
                                            << "Toets 1 tot en met 5.";
        QTest::newRow("abbreviations: m.a.w., nr. and d.w.z.") << "Kaart nr. 3 is m.a.w. hoger, d.w.z. beter"
                                                               << "Kaart nummer 3 is met andere woorden hoger, dat "
                                                                  "wil zeggen beter.";
        // What follows the abbreviation decides about its stop: before "Dan" it ends the sentence,
        // while before the small "niet" in the next row it is dropped.
        QTest::newRow("abbreviations: its stop ends the sentence before a capital") << "Kom a.u.b. Dan gaan we."
                                                                                    << "Kom alsjeblieft. Dan gaan we.";
        QTest::newRow("abbreviations: at the start of a sentence") << "A.u.b. niet"
                                                                   << "Alsjeblieft niet.";
        QTest::newRow("abbreviations: in capitals") << "O.K."
                                                    << "Ok\u00e9.";
        // OK is written out as a word, unlike acronyms such as USB, and takes a small letter
        // inside the sentence.
        QTest::newRow("abbreviations: OK inside a sentence") << "Klik op OK."
                                                             << "Klik op ok\u00e9.";
        QTest::newRow("abbreviations: not inside a word") << "De kok is ok\u00e9, bijvoorbeeld"
                                                          << "De kok is ok\u00e9, bijvoorbeeld.";

        QTest::newRow("capitals: a sentence") << " DEZE SOFTWARE IS \"FREEWARE\" (GRATIS)."
                                              << "Deze software is \"freeware\" (gratis).";
        // TAVIRO becomes "Taviro" in the middle of the sentence, while the ordinary word INFO
        // beside it goes to small letters.
        QTest::newRow("capitals: a name keeps its capital")
            << "KLIK IN HET VOLGENDE SCHERM IN HET MENU OP DE KNOP \"INFO TAVIRO\" VOOR MEER UITLEG."
            << "Klik in het volgende scherm in het menu op de knop \"info Taviro\" voor meer uitleg.";
        QTest::newRow("capitals: in quotes") << "EINDE VAN 'KAARTENKLIM'."
                                             << "Einde van 'Kaartenklim'.";
        QTest::newRow("capitals: with a number") << "DE TOP-10"
                                                 << "De top-10.";
        QTest::newRow("capitals: accents") << "\u00c9\u00c9N KAART"
                                           << "\u00c9\u00e9n kaart.";
        // A single capital, a key name such as F1 and a word in mixed case are not taken for
        // shouted text.
        QTest::newRow("capitals: letters stay") << "Toets L of pijltje links: \"Lager\". F1: deze uitleg."
                                                << "Toets L of pijltje links: \"Lager\". F1: deze uitleg.";
        QTest::newRow("capitals: acronyms stay") << "Op een USB-stick, via een USB stick of een CD bij een BV"
                                                 << "Op een USB-stick, via een USB stick of een CD bij een BV.";

        QTest::newRow("numbers: one point") << "Je hebt nu 1 punten ingezet."
                                            << "Je hebt nu 1 punt ingezet.";
        QTest::newRow("numbers: one turn") << "Je speelde 1 beurten"
                                           << "Je speelde 1 beurt.";
        // The singulars differ in form, so cutting off an ending is not enough: "minuten" becomes
        // "minuut" and "tikken" becomes "tik".
        QTest::newRow("numbers: one card, minute, second, tick") << "1 kaarten, 1 minuten, 1 seconden, 1 tikken"
                                                                 << "1 kaart, 1 minuut, 1 seconde, 1 tik.";
        // The 1 must be the whole number. Both 21 and 0,1 end in that digit and keep the plural,
        // and "1 punt" is left as it is.
        QTest::newRow("numbers: not one") << "21 punten, 0,1 punten, 1 punt"
                                          << "21 punten, 0 komma 1 punten, 1 punt.";
        QTest::newRow("numbers: a fraction") << "12.5 punten"
                                             << "12 komma 5 punten.";
        // The stop after 10 is followed by a space, so it ends a sentence and is no decimal point:
        // "nog" gets a capital. An empty line also ends the sentence when a small letter follows,
        // unlike a single break.
        QTest::newRow("numbers: a sentence ending in a number, then a small letter")
            << "Je staat op plaats 10. nog even\r\n\r\nde top 10\r\n\r\nnummer 1"
            << "Je staat op plaats 10. Nog even. De top 10. Nummer 1.";
        QTest::newRow("numbers: a version") << "Versie 1.0"
                                            << "Versie 1 komma 0.";

        QTest::newRow("symbols: a slash apart") << "MUZIEK : aan / uit"
                                                << "Muziek: aan of uit.";
        QTest::newRow("symbols: equals") << "B = Aantal beurten"
                                         << "B is Aantal beurten.";
        // With spaces around it the ampersand is read as "en". Glued to the front of a word it
        // marks a shortcut key and is dropped.
        QTest::newRow("symbols: ampersand apart, and a mnemonic")
            << "Tom & Jerry. Ik heb de overeenkomst gelezen en ga &akkoord"
            << "Tom en Jerry. Ik heb de overeenkomst gelezen en ga akkoord.";
        QTest::newRow("symbols: percent and plus") << "50% korting + 3"
                                                   << "50 procent korting plus 3.";
        // Tags are not parsed as markup: only the signs go, so the letters of <b> and </b> remain.
        // The underscore separates two words, "Anna B", instead of joining them.
        QTest::newRow("symbols: left out") << "*** Goed zo *** | Anna_B #1 ~ ^ <b>[x]</b> {y} \\ @"
                                           << "Goed zo Anna B 1 b x b y.";
        // The question mark already gives the pause, so the dash adds no comma after it.
        QTest::newRow("symbols: an em dash between words") << "Vond je het de moeite waard ? \u2014 Fijn zo !"
                                                           << "Vond je het de moeite waard? Fijn zo!";

        QTest::newRow("addresses: e-mail") << "E-mail : info@taviro.example"
                                           << "E-mail: info apenstaartje taviro punt example.";
        // Inside an address the marks are spelled as words, but the last stop belongs to the
        // sentence and stays a mark.
        QTest::newRow("addresses: e-mail with marks inside and a stop after")
            << "Mail naar jan_de-vries@school.nl."
            << "Mail naar jan laag streepje de streepje vries apenstaartje "
               "school punt nl.";
        // The scheme is left out and the address starts at "www", with a small letter because it
        // follows a colon.
        QTest::newRow("addresses: web") << "Website : https://www.taviro.example"
                                        << "Website: www punt taviro punt example.";
        QTest::newRow("addresses: web with a slash at the end") << "https://www.taviro.example/"
                                                                << "Www punt taviro punt example.";
        // In an address the slash is said as "slash" and not as "of", and the hyphen as
        // "streepje". A slash at the very end, as in the row before, is not said.
        QTest::newRow("addresses: web with a path, then a stop") << "Kijk op www.taviro.example/help-pagina."
                                                                 << "Kijk op www punt taviro punt example slash help "
                                                                    "streepje pagina.";
        // The closing bracket ends the address and is not taken into it.
        QTest::newRow("addresses: web in brackets") << "(https://taviro.example)"
                                                    << "(taviro punt example).";

        // The game's own texts, as today's code makes them.
        QTest::newRow("game: PRIMA box, 1 point")
            << outcomeBox(kk::Outcome::GoedLager, 1)
            << "Prima! Je keuze is goed! Deze kaart is lager dan de vorige. Je totaal wordt verhoogd met 1 punt. "
               "Probeer de volgende kaart eens.";
        QTest::newRow("game: OEPS box, equal card")
            << outcomeBox(kk::Outcome::KaartGelijk, 3)
            << "Oeps! Je keuze is fout! Deze kaart is gelijk aan de vorige. Je totaal wordt verlaagd met 3 punten. "
               "Probeer de volgende kaart eens.";
        QTest::newRow("game: OEPS box, higher card")
            << outcomeBox(kk::Outcome::FoutHoger, 5)
            << "Oeps! Je keuze is fout! Deze kaart is hoger dan de vorige. Je totaal wordt verlaagd met 5 punten. "
               "Probeer de volgende kaart eens.";
        // The title is put in front by hand, as endOfSeriesMessage gives only the text below it.
        // The next row uses that text alone.
        QTest::newRow("game: end of a series, 1 point")
            << "EINDE !" + CRLF + kk::endOfSeriesMessage(1)
            << "Einde! Deze reeks kaarten is ten einde. Je hebt in totaal 1 punt behaald. Probeer de volgende "
               "reeks eens!";
        QTest::newRow("game: end of a series, a fraction")
            << kk::endOfSeriesMessage(12.5)
            << "Deze reeks kaarten is ten einde. Je hebt in totaal 12 komma 5 punten behaald. Probeer de volgende "
               "reeks eens!";
        QTest::newRow("game: stake of 1") << kk::stakeSentence(1) << "Je hebt nu 1 punt ingezet.";
        QTest::newRow("game: stake of 4") << kk::stakeSentence(4) << "Je hebt nu 4 punten ingezet.";
        // The quote at the end of a line gets no stop here, because the next line goes on with the
        // small "voor". The empty line above does separate two sentences.
        QTest::newRow("game: the name prompt")
            << "JE NAAM IS ..." + CRLF +
                   "Vul even je naam in. (maximum 15 tekens a.u.b.)\r\n\r\nGebruik in dit scherm even de knop "
                   "'HELP'\r\nvoor iets meer uitleg bij dit programma."
            << "Je naam is... Vul even je naam in. (maximum 15 tekens alsjeblieft). Gebruik in dit scherm even de "
               "knop 'help' voor iets meer uitleg bij dit programma.";
        QTest::newRow("game: time up") << "De tijd is om.\r\n\r\nWil je de 10 hoogste scores zien ?"
                                       << "De tijd is om. Wil je de 10 hoogste scores zien?";
        QTest::newRow("game: the question of a series")
            << "Is de volgende kaart lager of hoger ?\r\nHoeveel punten zet je in ? Klik op een groene knop."
            << "Is de volgende kaart lager of hoger? Hoeveel punten zet je in? Klik op een groene knop.";
        // Three rules meet: double spaces shrink, the dash becomes a comma joined to the bracket,
        // and "DE" after it takes a small letter because the sentence goes on.
        QTest::newRow("game: the viewer's title") << "  KAARTENKLIM  (6  KAARTEN)  -  DE  TOP  10"
                                                  << "Kaartenklim (6 kaarten), de top 10.";
        // Everything stands on one line with runs of 18, 16 and 10 spaces between the parts. The
        // pauses come from the marks alone.
        QTest::newRow("game: the goodbye")
            << "Vond je het de moeite waard ?" + QString(18, u' ') + "Fijn zo !" + QString(16, u' ') +
                   "Bedankt voor je moeite en ..." + QString(10, u' ') + "tot een volgende keer !"
            << "Vond je het de moeite waard? Fijn zo! Bedankt voor je moeite en... tot een volgende keer!";
        QTest::newRow("game: the info screen's title") << "   TAVIRO - Uw partner in educatieve software"
                                                       << "Taviro, Uw partner in educatieve software.";
        QTest::newRow("game: the help screen's title") << "   UITLEG  BIJ  KAARTENKLIM"
                                                       << "Uitleg bij Kaartenklim.";
        QTest::newRow("game: the music icon's tooltip") << "ACHTERGRONDMUZIEK : maak je keuze"
                                                        << "Achtergrondmuziek: maak je keuze.";
        QTest::newRow("game: the help icon's tooltip") << "HELP : Uitleg"
                                                       << "Help: Uitleg.";
        QTest::newRow("game: the settings' caption") << "geluiden ?"
                                                     << "Geluiden?";
        QTest::newRow("game: the turn's label") << "beurt :"
                                                << "Beurt:";
        QTest::newRow("game: the music box's button") << "O.K."
                                                      << "Ok\u00e9.";
        QTest::newRow("help: settings, wrapped lines")
            << "Instellingen: \"geluiden aan / uit\".\r\nHier zet je de geluidjes aan of uit.\r\nSluit je dit "
               "venster, dan begint\r\ner een nieuw spel en vragen we\r\nopnieuw je naam.\r\nJe punten blijf je "
               "gewoon houden."
            << "Instellingen: \"geluiden aan of uit\". Hier zet je de geluidjes aan of uit. Sluit je dit venster, "
               "dan begint er een nieuw spel en vragen we opnieuw je naam. Je punten blijf je gewoon houden.";
        // The line break at the very end adds nothing, and "serie" runs on into "je" across the
        // break.
        QTest::newRow("help: the top 10")
            << "DE TOP-10\r\n\r\nDe tien beste scores komen in de top-10.\r\nAchter elke naam staan twee "
               "getallen.\r\nS = Score: zoveel punten had je.\r\nB = Aantal beurten: in de hoeveelste serie\r\nje "
               "toen was.\r\n"
            << "De top-10. De tien beste scores komen in de top-10. Achter elke naam staan twee getallen. S is "
               "Score: zoveel punten had je. B is Aantal beurten: in de hoeveelste serie je toen was.";
        // A quoted word that starts a sentence gets its capital inside the quote, while "freeware"
        // in mid-sentence stays small.
        QTest::newRow("help: quoted capitals") << "Info: \"Over TAVIRO\".\r\n\r\n\"AFSLUITEN\".\r\nHiermee stop je."
                                               << "Info: \"Over Taviro\". \"Afsluiten\". Hiermee stop je.";
    }
    void speakable()
    {
        QFETCH(QString, text);
        QFETCH(QString, said);
        // QCOMPARE leaves the slot on a failure, so the second pass below runs only when the first
        // gave the expected text.
        QCOMPARE(kk::speakable(text), said);
        // What is already speakable stays as it is.
        QCOMPARE(kk::speakable(said), said);
    }

    // The whole help file as the game ships it: no mark stands apart, no word is in capitals, no
    // symbol is left to spell, every heading ends with its pause.
    void helpFile()
    {
        // KK_DATA_DIR is a string literal set by the build and is joined to the rest of the path
        // at compile time. The optional must be checked before its lines are used.
        const std::optional<QStringList> lines = kk::help::readLines(QStringLiteral(KK_DATA_DIR "/Data/Help.txt"));
        QVERIFY(lines);
        // The checks below mostly look for things that must be absent, and a nearly empty text
        // would pass those without proving anything.
        QVERIFY(lines->size() > 50);
        // The lines are joined into one text first, because whether a line ends its sentence
        // depends on the line after it.
        const QString said = kk::speakable(lines->join(CRLF));
        QCOMPARE(said.indexOf(QRegularExpression(QStringLiteral("\\s[.,;:!?]"))), -1);
        // Matches exactly two stops. The look-behind and look-ahead reject a stop on either side,
        // so the three of an ellipsis pass.
        QCOMPARE(said.indexOf(QRegularExpression(QStringLiteral("(?<!\\.)\\.\\.(?!\\.)"))), -1);
        const QRegularExpression capitals(QStringLiteral("\\b\\p{Lu}{2,}\\b"),
                                          QRegularExpression::UseUnicodePropertiesOption);
        // Without a match captured() is empty. Comparing the text instead of a position makes a
        // failure print the word at fault.
        QCOMPARE(capitals.match(said).captured(), QString());
        QCOMPARE(said.indexOf(QRegularExpression(QStringLiteral("[*_|#~^<>{}\\[\\]@/&=]"))), -1);
        // Each string runs from the end of a heading into the first word below it, so it fails
        // both when the pause is missing and when something comes between them. The string is also
        // the failure message.
        for (const char* heading :
             {"Kaartenklim. Welkom", "Hoe speel je? Eerst", "De punten. Goed", "Een serie. Je speelt",
              "De tijd. Je hebt", "De knoppenbalk. In", "De top-10. De tien", "Tips. Is", "Met het toetsenbord. Toets"})
            QVERIFY2(said.contains(QLatin1String(heading)), heading);
        QVERIFY(said.endsWith(QStringLiteral("Veel plezier en succes met klimmen!")));
        QCOMPARE(kk::speakable(said), said);
    }

    // Score and turns are doubles, so rows must stream 12.0 and not 12: the type has to match the
    // column. A whole value is said without its fraction, as "12 punten".
    void scoreLine_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("turns");
        QTest::addColumn<QString>("said");
        QTest::newRow("first") << 1 << "Anna" << 12.0 << 2.0 << "Nummer 1, Anna, 12 punten, beurt 2";
        // A name in small letters stays so; it gets no capital as the first word of a sentence
        // would.
        QTest::newRow("no name typed") << 1 << "vriendje" << 4.0 << 2.0 << "Nummer 1, vriendje, 4 punten, beurt 2";
        // Only the points have a singular. The turn is said as a label with its number, "beurt 1"
        // or "beurt 7".
        QTest::newRow("one point") << 3 << "Bas" << 1.0 << 1.0 << "Nummer 3, Bas, 1 punt, beurt 1";
        QTest::newRow("tenth, no points, capitals")
            << 10 << "JOS\u00c9" << 0.0 << 7.0 << "Nummer 10, Jos\u00e9, 0 punten, beurt 7";
        QTest::newRow("a fraction") << 2 << "Eva" << 12.5 << 3.0 << "Nummer 2, Eva, 12 komma 5 punten, beurt 3";
        // Nothing of the name is left to say, so its comma goes too and the rank is followed
        // directly by the points.
        QTest::newRow("a name of symbols only") << 4 << "***" << 5.0 << 1.0 << "Nummer 4, 5 punten, beurt 1";
        // The name's own mark gives way to the comma that follows it.
        QTest::newRow("a name with a mark") << 5 << "Jan!" << 2.0 << 1.0 << "Nummer 5, Jan, 2 punten, beurt 1";
        QTest::newRow("a name longer than the viewer's column, said whole")
            << 1 << "Annabel Margaretha van der Zandvoort" << 3.0 << 1.0
            << "Nummer 1, Annabel Margaretha van der Zandvoort, 3 punten, beurt 1";
    }
    // There is no second pass here as in speakable(): the expected line has no closing stop, and
    // speakable would add one.
    void scoreLine()
    {
        QFETCH(int, rank);
        QFETCH(QString, name);
        QFETCH(double, score);
        QFETCH(double, turns);
        QFETCH(QString, said);
        QCOMPARE(kk::speakableScoreLine(rank, name, score, turns), said);
    }
};

// This makes a main() with a QCoreApplication, so the tests need no display. The moc file must be
// included after the class, since the class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSpeakable)
#include "tst_speakable.moc"
