#pragma once
// Text as the voice is given it. The screens' texts stay as designed; the speech service reads them
// differently from a child: it drops a mark that stands apart from its word ("PRIMA !"), so that
// sentences run together, it spells abbreviations letter by letter, and it reads the viewer's
// "1. Anna" as an ordinal. speakable() rewrites a text so that espeak-ng says it as a reader would:
// - a mark standing apart is joined to its word ("hoger ?" -> "hoger?"), a run of marks becomes the
//   one that counts (".." -> ".", "?!" -> "?", "…" -> "..."); a dash standing apart is a comma;
// - every line ends with a mark: a line without one gets a full stop, unless the next line goes on
//   with the same sentence (starts with a small letter, as a wrapped line of the help does); the
//   lines come out as one line; a sentence starts with a capital (espeak-ng reads "10. nummer" as
//   "tiende nummer");
// - abbreviations as words ("a.u.b." -> "alsjeblieft", "t/m" -> "tot en met");
// - words in capitals as ordinary words ("PRIMA" -> "Prima", "GOED" -> "goed"); letters, words
//   without a vowel and known acronyms ("USB") stay as they are;
// - "1 punten" as "1 punt" (and beurten, kaarten, tikken, minuten, seconden), "12.5" as "12 komma 5";
// - e-mail and web addresses as a Dutch reader says them ("info apenstaartje taviro punt example",
//   "www punt taviro punt example"); "=" as "is", " / " as "of", "&" as "en", "%" and "+" as words;
//   symbols a child would not know ("*", "_", "|", "#", "<", "@" …) are left out.
// Applying it to its own result changes nothing.
#include <QString>

namespace kk {

QString speakable(const QString& text);

// One line of the top-10 viewer as words, for the voice: "Nummer 1, Anna, 12 punten, beurt 2"
// ("1 punt" for one; the capital keeps "10. Nummer" after a title from being read as "tiende"). The
// name is made speakable too (its case kept unless it is in capitals), and left out when nothing of
// it can be said.
QString speakableScoreLine(int rank, const QString& name, double score, double turns);

} // namespace kk
