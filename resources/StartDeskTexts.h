/*
 * Holds the start desk's Finnish user texts as inline QString constants, which C++17 gives a
 * single definition however many units include the header, grouped into namespace blocks by
 * window. Texts meant to be joined with other text carry their own separators: a leading blank
 * line, a trailing space or a final colon.
 */
#pragma once
// Texts of the start desk: the check-in dialog and the chip balance payment.

#include <QString>

namespace txt::startdesk {

inline const QString CheckInCaption = QStringLiteral("Kirjaa maastoon");
// Like the other failure leads ending in a colon, this has no trailing space, so whatever appends
// the database's text after it must supply the separator.
inline const QString InsertFailed = QStringLiteral("Virhe kilpailukortin käsittelyssä:");
inline const QString AlreadyInForest =
    QStringLiteral("Luettu kilpailukortti on jo kirjattu maastoon. Sitä ei voi kirjata kahta kertaa.");
inline const QString SameCardAgain = QStringLiteral("Luettu sama kilpailukortti uudelleen. Haluatko käsitellä sen?");
inline const QString NoPerson =
    QStringLiteral("Henkilöä ei ole valittuna. Maastoon kirjausta ei voi tehdä ilman henkilöä.");
// The blank line inside splits the box into a statement and a hint naming the no-card choice.
inline const QString NoCard = QStringLiteral(
    "Et syöttänyt kilpailukortin numeroa.\r\n\r\nJos haluat kirjata maastoon ilman kilpailukorttia, valitse Ei korttia "
    "-valinta");
inline const QString NoCourse = QStringLiteral("Et ole valinnut rataa. Maastoon ei voi kirjata valitsematta rataa.");
inline const QString CardInForestAsk = QStringLiteral(
    "Kilpailukortti on jo kirjattu maastoon, haluatko kirjata siitä huolimatta?\r\n\r\nSamat kilpailukortit käsitellään "
    "Maali -toiminnossa maastoon kirjausjärjestyksessä.");
inline const QString OwnChipFailed = QStringLiteral("Virhe henkilön oman kilpailukortin päivityksessä:");
inline const QString ReceiptFailed = QStringLiteral("Virhe henkilön tuloskuitin tulostustiedon päivityksessä:");
inline const QString PhoneFailed = QStringLiteral("Virhe henkilön puhelinnumeron päivityksessä:");
inline const QString WebShowFailed = QStringLiteral("Virhe henkilön Näytä nimi Web -tulospalvelussa -tiedon päivityksessä:");
inline const QString SportIdFailed = QStringLiteral("Virhe henkilön Sport ID:n päivityksessä:");
inline const QString WebEntryFailed = QStringLiteral("Virhe ilmoittautumisen valinnassa:");

inline const QString Menu1Question = QStringLiteral("Valitse maastoon kirjattava henkilö.");
inline const QString Menu1Exclamation = QStringLiteral("Varmista, että valittu henkilö on oikea.");
inline const QString Menu2Question = QStringLiteral("Valitse maastoon kirjattavan rata.");
// Ends with a space so that the course's name can follow directly.
inline const QString Menu2Course = QStringLiteral("Rata: ");
inline const QString RentedChip = QStringLiteral("Lainakortti");

inline const QString PriceFee = QStringLiteral("Osallistumismaksu");
inline const QString PriceFeeHint = QStringLiteral("Maksettava osallistumismaksu");
inline const QString PriceBalance = QStringLiteral("Vähennetään saldosta");
inline const QString PriceBalanceHint = QStringLiteral("Kilpailukortin saldosta vähennetään");
// MoneyFieldProblem tries its checks in order: not a number (FeeNotNumber), beyond what money
// holds (this text), then below zero (FeeNegative). So "-5" gets FeeNegative, while a negative
// amount too large for money gets this text first.
inline const QString FeeBeyondMoney =
    QStringLiteral("Summa on liian suuri, sitä ei voi tallentaa. Korjaa summa.");
inline const QString FeeNotNumber =
    QStringLiteral("Summa ei ole luku, sitä ei voi tallentaa. Korjaa summa.");
inline const QString FeeNegative =
    QStringLiteral("Summa ei voi olla negatiivinen, sitä ei voi tallentaa. Korjaa summa.");
// Ends with a space, as Paid does, so the amount follows it directly.
inline const QString BalanceAfter = QStringLiteral("SALDO tapahtuman jälkeen: ");
inline const QString PayBalance = QStringLiteral("Maksa saldoa");
inline const QString Paid = QStringLiteral("Maksettu ");

inline const QString BalanceCaption = QStringLiteral("Saldomaksu");
// The operator is told to pick an option before the payment is recorded.
inline const QString NoBalanceOption =
    QStringLiteral("Saldovaihtoehtoa ei ole valittuna. Valitse saldovaihtoehto ennen maksun kirjaamista.");

// "Tila": the items in order.
inline const QString StatusForest = QStringLiteral("Maastoon");
inline const QString StatusNoTime = QStringLiteral("Ei aikaa");
inline const QString StatusSelf = QStringLiteral("Omatoimi");
inline const QString StatusSetter = QStringLiteral("Ratamestari");
inline const QString StatusOfficial = QStringLiteral("Toimitsija");

}  // namespace txt::startdesk

namespace txt::startdesk {

// Caption of EditorCloseQuery's Yes/Cancel box, where Cancel keeps the window open and any other
// answer lets it close.
inline const QString EditorCaption = QStringLiteral("Muokkaa tietoja");
inline const QString RentedAsOwnCard = QStringLiteral("Lainakorttia ei voi syöttää henkilön omaksi kilpailukortiksi.");
// Starts with a blank line so it reads as a second paragraph after the text it is appended to; Yes
// takes the person found, No adds a new person with the same name.
inline const QString PersonExistsInsert = QStringLiteral(
    "\r\n\r\nKäytetäänkö tätä henkilöä (KYLLÄ) vai lisäätkö uuden saman nimisen henkilön (EI)?");
// Worded so that Yes means dropping the changes, which suits EditorCloseQuery closing on any
// answer but Cancel.
inline const QString PersonDiscard = QStringLiteral("Olet muuttanut henkilön tietoja. Haluatko peruuttaa muutokset?");
inline const QString NewIdFailed = QStringLiteral("Uuden tunnisteen haku tietokannasta epäonnistui.");
inline const QString PersonDeleteMissing = QStringLiteral("Toimintoa ei ole vielä toteutettu (Henkilö - poista)");

}  // namespace txt::startdesk

namespace txt::startdesk {

// Unlike PersonExistsInsert, the other answer does not add a duplicate: a club with the same name
// cannot be added, so the operator renames the new club instead.
inline const QString ClubExistsInsert = QStringLiteral(
    "\r\n\r\nKäytetäänkö tätä seuraa (KYLLÄ), vai muutatko uuden seuran nimeä (saman nimistä seuraa ei voi lisätä)?");
inline const QString ClubDiscard = QStringLiteral("Olet muuttanut seuran tietoja. Haluatko peruuttaa muutokset?");
inline const QString ClubDeleteMissing = QStringLiteral("Toimintoa ei ole vielä toteutettu (Seura - poista)");

}  // namespace txt::startdesk

namespace txt::startdesk {

inline const QString MergeCaption = QStringLiteral("Yhdistä henkilöt");
inline const QString MergeChooseFirst = QStringLiteral("Valitse ensin yhdistettävä henkilö.");
inline const QString MergeKeptMissing = QStringLiteral("Säilytettävää henkilöä ei löydy tietokannasta.");
inline const QString MergeAsk =
    QStringLiteral("Olet yhdistämässä nämä kaksi henkilöä yhdeksi henkilöksi. Haluatko varmasti jatkaa?");

}  // namespace txt::startdesk

namespace txt::startdesk {

inline const QString NewClassCaption = QStringLiteral("Lisää uusi rata tapahtumaan");
// The limits named in these texts are only words here; if a check's limit changes, its text must
// change with it.
inline const QString BadLength = QStringLiteral("Virheellinen radan pituus. Radan pituus annetaan kilometreissä (max 999 km).");
inline const QString BadFee = QStringLiteral("Virheellinen maksu. Maksun maksimi on 9999.");
inline const QString BadClimb = QStringLiteral("Virheellinen noususumma. Noususumman maksimi on 9999.");
inline const QString BadFinishCode =
    QStringLiteral("Virheellinen maalin koodi. Maalin koodi on kokonaisluku 1-999.");
// Shown when a mandatory field is left empty.
inline const QString RequiredField = QStringLiteral("Syötä tieto pakolliseen kenttään");
inline const QString NewClassFailed = QStringLiteral("Virhe uuden radan lisäyksessä:");

}  // namespace txt::startdesk

namespace txt::startdesk {

inline const QString CourseUpdateFailed = QStringLiteral("Virhe radan päivityksessä:");
inline const QString CourseDiscard = QStringLiteral("Olet muuttanut radan tietoja. Haluatko peruuttaa muutokset?");
inline const QString ControlDiscard = QStringLiteral("Olet muuttanut rastin tietoja. Haluatko peruuttaa muutokset?");
// A course or control row the database refuses, before the row's name (the
// class name, the control code).
inline const QString CoursePostRefused = QStringLiteral("Radan \"");
// As EditorPost's What, this is joined as What, then the row's name field, then
// txt::RowPostRefused, then the database's message. The opening quote here is closed only by what
// follows the name.
inline const QString ControlPostRefused = QStringLiteral("Rastin \"");

}  // namespace txt::startdesk
