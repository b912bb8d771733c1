// The exercise core: what each drill can draw, the division bases, and the
// exact-text judgement of an answer.
#include "esercizi.h"

#include <QTest>

#include <cmath>
#include <set>

using namespace numbrio;

Q_DECLARE_METATYPE(numbrio::Operazione)
Q_DECLARE_METATYPE(numbrio::Esito)

namespace {

constexpr int Estrazioni = 200000;

std::set<int> Insieme(int da, int a, int passo = 1)
{
    std::set<int> valori;
    for (int v = da; v <= a; v += passo)
        valori.insert(v);
    return valori;
}

} // namespace

class TestEsercizi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Inizializza_Generatore(); }

    void operandiDisegnati_data();
    void operandiDisegnati();
    void sottrazioneMaiNegativa();
    void esercizioInizialeDivisione();
    void divisioniEsatte_data();
    void divisioniEsatte();
    void baseSconosciuta();
    void estraiNumeroCasuale_data();
    void estraiNumeroCasuale();
    void casualeUniforme();
    void casualeFuoriContratto();
    void riseminareCambiaSequenza();
    void risultatoAtteso_data();
    void risultatoAtteso();
    void valutaRisposta_data();
    void valutaRisposta();
    void messaggi();
};

void TestEsercizi::operandiDisegnati_data()
{
    QTest::addColumn<Operazione>("operazione");
    QTest::addColumn<int>("massimo");
    QTest::newRow("addizione") << Operazione::Addizione << 99;
    QTest::newRow("sottrazione") << Operazione::Sottrazione << 99;
    QTest::newRow("moltiplicazione") << Operazione::Moltiplicazione << 9;
}

// Over many draws every allowed operand shows up on both sides and nothing else does.
void TestEsercizi::operandiDisegnati()
{
    QFETCH(Operazione, operazione);
    QFETCH(int, massimo);
    std::set<int> primi, secondi;
    for (int i = 0; i < Estrazioni; ++i) {
        const Esercizio e = i % 2 ? Prossimo_Esercizio(operazione) : Primo_Esercizio(operazione);
        QCOMPARE(e.Operazione, operazione);
        primi.insert(e.Operando1);
        secondi.insert(e.Operando2);
    }
    QCOMPARE(primi, Insieme(0, massimo));
    QCOMPARE(secondi, Insieme(0, massimo));
}

void TestEsercizi::sottrazioneMaiNegativa()
{
    std::set<int> minuendiDi99;
    bool uguali = false;
    for (int i = 0; i < Estrazioni; ++i) {
        const Esercizio e = Prossimo_Esercizio(Operazione::Sottrazione);
        QVERIFY2(e.Operando1 >= e.Operando2, qPrintable(QStringLiteral("%1 - %2").arg(e.Operando1).arg(e.Operando2)));
        uguali = uguali || e.Operando1 == e.Operando2;
        if (e.Operando2 == 99)
            minuendiDi99.insert(e.Operando1);
    }
    QVERIFY(uguali);
    QCOMPARE(minuendiDi99, std::set<int>{99});
}

void TestEsercizi::esercizioInizialeDivisione()
{
    for (int volta = 0; volta < 3; ++volta) {
        QCOMPARE(Primo_Esercizio(Operazione::Divisione, 2), (Esercizio{Operazione::Divisione, 100, 2}));
        QCOMPARE(Primo_Esercizio(Operazione::Divisione, 3), (Esercizio{Operazione::Divisione, 90, 3}));
        QCOMPARE(Primo_Esercizio(Operazione::Divisione, 5), (Esercizio{Operazione::Divisione, 100, 5}));
        QCOMPARE(Primo_Esercizio(Operazione::Divisione, 7), (Esercizio{Operazione::Divisione, 70, 7}));
    }
}

void TestEsercizi::divisioniEsatte_data()
{
    QTest::addColumn<int>("tabellina");
    QTest::addColumn<int>("valoremax");
    for (const Base &base : Tabella_Basi)
        QTest::addRow("base %d", base.tabellina) << base.tabellina << base.valoremax;
}

void TestEsercizi::divisioniEsatte()
{
    QFETCH(int, tabellina);
    QFETCH(int, valoremax);
    std::set<int> dividendi;
    for (int i = 0; i < Estrazioni / 10; ++i) {
        const Esercizio e = Prossimo_Esercizio(Operazione::Divisione, tabellina);
        QCOMPARE(e.Operando2, tabellina);
        dividendi.insert(e.Operando1);
    }
    QCOMPARE(dividendi, Insieme(tabellina, valoremax, tabellina));
}

void TestEsercizi::baseSconosciuta()
{
    const Esercizio impossibile{Operazione::Divisione, ERRORE, ERRORE};
    for (int base : {0, 1, 4, -2, 100}) {
        QCOMPARE(Primo_Esercizio(Operazione::Divisione, base), impossibile);
        QCOMPARE(Prossimo_Esercizio(Operazione::Divisione, base), impossibile);
    }
}

void TestEsercizi::estraiNumeroCasuale_data()
{
    QTest::addColumn<int>("tabellina");
    QTest::addColumn<int>("valoremax");
    QTest::addColumn<std::set<int>>("possibili");
    QTest::newRow("2, 100") << 2 << 100 << Insieme(2, 100, 2);
    QTest::newRow("3, 90") << 3 << 90 << Insieme(3, 90, 3);
    QTest::newRow("3, 10") << 3 << 10 << std::set<int>{3, 6, 9};
    QTest::newRow("7, 7") << 7 << 7 << std::set<int>{7};
    QTest::newRow("2, 2") << 2 << 2 << std::set<int>{2};
    QTest::newRow("1, 10") << 1 << 10 << std::set<int>{ERRORE};
    QTest::newRow("0, 5") << 0 << 5 << std::set<int>{ERRORE};
    QTest::newRow("-3, 10") << -3 << 10 << std::set<int>{ERRORE};
    QTest::newRow("5, 4") << 5 << 4 << std::set<int>{ERRORE};
    QTest::newRow("5, -10") << 5 << -10 << std::set<int>{ERRORE};
    QTest::newRow("int max") << 2 << std::numeric_limits<std::int32_t>::max() << std::set<int>{};
}

void TestEsercizi::estraiNumeroCasuale()
{
    QFETCH(int, tabellina);
    QFETCH(int, valoremax);
    QFETCH(std::set<int>, possibili);
    std::set<int> visti;
    for (int i = 0; i < 2000; ++i) {
        const int n = Estrai_Numero_Casuale(tabellina, valoremax);
        if (possibili.empty()) { // too many to list: check the rule instead
            QVERIFY(n >= tabellina && n <= valoremax && n % tabellina == 0);
            continue;
        }
        QVERIFY2(possibili.count(n), qPrintable(QString::number(n)));
        visti.insert(n);
    }
    if (!possibili.empty())
        QCOMPARE(visti, possibili);
}

// A loose chi-square test: 10 buckets, 9 degrees of freedom, p < 0.0001 fails.
void TestEsercizi::casualeUniforme()
{
    for (int n : {1, 7, 10, 100}) {
        std::vector<int> conti(n);
        const int volte = 1000 * n;
        for (int i = 0; i < volte; ++i) {
            const int v = Casuale(n);
            QVERIFY(v >= 0 && v < n);
            ++conti[v];
        }
        double chi2 = 0;
        for (int c : conti)
            chi2 += std::pow(c - 1000.0, 2) / 1000.0;
        // critical value at p = 0.0001 grows roughly as df + 4.3 sqrt(2 df) + 10
        const double df = n - 1;
        QVERIFY2(chi2 <= df + 4.3 * std::sqrt(2 * df) + 10,
                 qPrintable(QStringLiteral("n=%1 chi2=%2").arg(n).arg(chi2)));
    }
}

void TestEsercizi::casualeFuoriContratto()
{
    QCOMPARE(Casuale(0), 0);
    QCOMPARE(Casuale(-5), 0);
    QCOMPARE(Casuale(std::numeric_limits<std::int32_t>::min()), 0);
}

void TestEsercizi::riseminareCambiaSequenza()
{
    auto sequenza = [] {
        std::vector<int> valori;
        for (int i = 0; i < 20; ++i)
            valori.push_back(Casuale(1000));
        return valori;
    };
    Inizializza_Generatore();
    const auto prima = sequenza();
    Inizializza_Generatore();
    const auto seconda = sequenza();
    QVERIFY(prima != seconda);

    // An answer draws, it does not re-seed: the same seed replays the same exercises.
    Generatore().seed(42);
    const Esercizio a = Prossimo_Esercizio(Operazione::Addizione);
    const Esercizio b = Prossimo_Esercizio(Operazione::Addizione);
    Generatore().seed(42);
    QCOMPARE(Prossimo_Esercizio(Operazione::Addizione), a);
    QCOMPARE(Prossimo_Esercizio(Operazione::Addizione), b);
}

void TestEsercizi::risultatoAtteso_data()
{
    QTest::addColumn<Operazione>("operazione");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("23 + 45") << Operazione::Addizione << 23 << 45 << "68";
    QTest::newRow("99 + 99") << Operazione::Addizione << 99 << 99 << "198";
    QTest::newRow("0 + 0") << Operazione::Addizione << 0 << 0 << "0";
    QTest::newRow("7 - 7") << Operazione::Sottrazione << 7 << 7 << "0";
    QTest::newRow("3 - 10") << Operazione::Sottrazione << 3 << 10 << "-7";
    QTest::newRow("0 X 5") << Operazione::Moltiplicazione << 0 << 5 << "0";
    QTest::newRow("9 X 9") << Operazione::Moltiplicazione << 9 << 9 << "81";
    QTest::newRow("0 X -1") << Operazione::Moltiplicazione << 0 << -1 << "0";
    QTest::newRow("100 : 2") << Operazione::Divisione << 100 << 2 << "50";
    QTest::newRow("70 : 7") << Operazione::Divisione << 70 << 7 << "10";
    QTest::newRow("3 : 3") << Operazione::Divisione << 3 << 3 << "1";
    QTest::newRow("1 : 3") << Operazione::Divisione << 1 << 3 << "0.333333333333333";
    QTest::newRow("7 : 2") << Operazione::Divisione << 7 << 2 << "3.5";
    QTest::newRow("5 : 0") << Operazione::Divisione << 5 << 0 << "inf";
    QTest::newRow("-5 : 0") << Operazione::Divisione << -5 << 0 << "-inf";
    QTest::newRow("0 : 0") << Operazione::Divisione << 0 << 0 << "nan";
    QTest::newRow("max X max") << Operazione::Moltiplicazione << std::numeric_limits<std::int32_t>::max()
                               << std::numeric_limits<std::int32_t>::max() << "4.61168601413242e+18";
    QTest::newRow("ERRORE : ERRORE") << Operazione::Divisione << ERRORE << ERRORE << "1";
}

void TestEsercizi::risultatoAtteso()
{
    QFETCH(Operazione, operazione);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, atteso);
    QCOMPARE(QString::fromStdString(Risultato_Atteso({operazione, a, b})), atteso);
}

void TestEsercizi::valutaRisposta_data()
{
    QTest::addColumn<Operazione>("operazione");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<Esito>("esito");
    const auto somma = Operazione::Addizione;
    QTest::newRow("68") << somma << 23 << 45 << "68" << Esito::Giusto;
    QTest::newRow("068") << somma << 23 << 45 << "068" << Esito::Sbagliato;
    QTest::newRow("space before") << somma << 23 << 45 << " 68" << Esito::Sbagliato;
    QTest::newRow("space after") << somma << 23 << 45 << "68 " << Esito::Sbagliato;
    QTest::newRow("+68") << somma << 23 << 45 << "+68" << Esito::Sbagliato;
    QTest::newRow("68.0") << somma << 23 << 45 << "68.0" << Esito::Sbagliato;
    QTest::newRow("68,0") << somma << 23 << 45 << "68,0" << Esito::Sbagliato;
    QTest::newRow("empty") << somma << 23 << 45 << "" << Esito::Sbagliato;
    QTest::newRow("69") << somma << 23 << 45 << "69" << Esito::Sbagliato;
    QTest::newRow("6") << somma << 23 << 45 << "6" << Esito::Sbagliato;
    QTest::newRow("letters") << somma << 23 << 45 << "sessantotto" << Esito::Sbagliato;
    QTest::newRow("full-width digits") << somma << 23 << 45 << "６８" << Esito::Sbagliato;
    QTest::newRow("198") << somma << 99 << 99 << "198" << Esito::Giusto;
    QTest::newRow("0") << Operazione::Sottrazione << 7 << 7 << "0" << Esito::Giusto;
    QTest::newRow("00") << Operazione::Sottrazione << 7 << 7 << "00" << Esito::Sbagliato;
    QTest::newRow("-0") << Operazione::Sottrazione << 7 << 7 << "-0" << Esito::Sbagliato;
    QTest::newRow("81") << Operazione::Moltiplicazione << 9 << 9 << "81" << Esito::Giusto;
    QTest::newRow("50") << Operazione::Divisione << 100 << 2 << "50" << Esito::Giusto;
    QTest::newRow("50 empty") << Operazione::Divisione << 100 << 2 << "" << Esito::Sbagliato;
}

void TestEsercizi::valutaRisposta()
{
    QFETCH(Operazione, operazione);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, risposta);
    QFETCH(Esito, esito);
    QCOMPARE(Valuta_Risposta({operazione, a, b}, risposta.toStdString()), esito);
}

void TestEsercizi::messaggi()
{
    QCOMPARE(Messaggio_Esito(Esito::Giusto), std::string_view{"Bravissimo!!!!!!!!!!"});
    QCOMPARE(Messaggio_Esito(Esito::Sbagliato), std::string_view{"Mi dispiace,riprova"});
}

QTEST_APPLESS_MAIN(TestEsercizi)
#include "tst_esercizi.moc"
