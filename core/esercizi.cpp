/*
 * Draws the operands of arithmetic exercises and judges typed answers by comparing text. Every
 * draw goes through Casuale to the one engine held by Generatore, so all kinds of exercise share a
 * single random sequence. Divisions take their numbers from the base table, which keeps each
 * quotient whole. Valuta_Risposta works the result out again from the exercise, so a caller need
 * keep only the Esercizio.
 */
#include "esercizi.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace numbrio {

namespace {

const Base *TrovaBase(std::int32_t tabellina)
{
    const auto it = std::ranges::find(Tabella_Basi, tabellina, &Base::tabellina);
    return it == Tabella_Basi.end() ? nullptr : &*it;
}

constexpr Esercizio DivisioneImpossibile{Operazione::Divisione, ERRORE, ERRORE};

} // namespace

std::mt19937 &Generatore()
{
    // Built and seeded on the first call, so draws work even if Inizializza_Generatore never runs.
    static std::mt19937 generatore{std::random_device{}()};
    return generatore;
}

void Inizializza_Generatore()
{
    // The counter keeps two seedings within one clock tick apart.
    static std::uint32_t seminagioni = 0;
    const auto adesso = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seme{static_cast<std::uint32_t>(adesso), static_cast<std::uint32_t>(adesso >> 32), ++seminagioni};
    Generatore().seed(seme);
}

std::int32_t Casuale(std::int32_t n)
{
    // The distribution needs its lower bound not above its upper, which n = 0 would break with 0
    // to -1.
    if (n < 1)
        return 0;
    return std::uniform_int_distribution<std::int32_t>{0, n - 1}(Generatore());
}

std::int32_t Estrai_Numero_Casuale(std::int32_t tabellina, std::int32_t valoremax)
{
    if (tabellina < 2 || valoremax < tabellina)
        return ERRORE;
    // For 7 and 70, q is 10 and the factor runs from 1 to 10, giving 7 to 70 and never 0.
    const std::int32_t q = valoremax / tabellina;
    return tabellina * (Casuale(q) + 1);
}

Esercizio Primo_Esercizio(Operazione operazione, std::int32_t tabellina)
{
    if (operazione != Operazione::Divisione)
        return Prossimo_Esercizio(operazione, tabellina);
    const Base *base = TrovaBase(tabellina);
    if (!base)
        return DivisioneImpossibile;
    // The first division is fixed, not drawn: base 2 opens with 100 : 2.
    return {operazione, base->valoremax, base->tabellina};
}

Esercizio Prossimo_Esercizio(Operazione operazione, std::int32_t tabellina)
{
    Esercizio esercizio{operazione, 0, 0};
    switch (operazione) {
    case Operazione::Addizione:
        esercizio.Operando1 = Casuale(100);
        esercizio.Operando2 = Casuale(100);
        break;
    case Operazione::Sottrazione:
        esercizio.Operando1 = Casuale(100);
        esercizio.Operando2 = Casuale(100);
        // Only the minuend is redrawn, so the subtrahend stays uniform.
        while (esercizio.Operando1 < esercizio.Operando2)
            esercizio.Operando1 = Casuale(100);
        break;
    case Operazione::Moltiplicazione:
        esercizio.Operando1 = Casuale(10);
        esercizio.Operando2 = Casuale(10);
        break;
    case Operazione::Divisione: {
        const Base *base = TrovaBase(tabellina);
        if (!base)
            return DivisioneImpossibile;
        esercizio.Operando1 = Estrai_Numero_Casuale(base->tabellina, base->valoremax);
        // With both arguments equal q is 1, so this always yields the base itself.
        esercizio.Operando2 = Estrai_Numero_Casuale(base->tabellina, base->tabellina);
        break;
    }
    }
    return esercizio;
}

std::string Risultato_Atteso(const Esercizio &esercizio)
{
    // Doubles keep extreme operands from overflowing and let a division by zero give an infinity
    // instead of undefined behaviour.
    const double a = esercizio.Operando1;
    const double b = esercizio.Operando2;
    double valore = 0;
    switch (esercizio.Operazione) {
    case Operazione::Addizione: valore = a + b; break;
    case Operazione::Sottrazione: valore = a - b; break;
    case Operazione::Moltiplicazione: valore = a * b; break;
    case Operazione::Divisione: valore = a / b; break;
    }
    if (std::isnan(valore))
        return "nan";
    // 0 divided by a negative is -0.0, which equals 0 and is caught here.
    if (valore == 0)
        return "0"; // never "-0"

    // Fifteen digits with sign, point and exponent fit in 32 characters, so the error code goes
    // unread. 1 : 3 becomes "0.333333333333333".
    char testo[32];
    const auto fine = std::to_chars(std::begin(testo), std::end(testo), valore, std::chars_format::general, 15);
    return {testo, fine.ptr};
}

Esito Valuta_Risposta(const Esercizio &esercizio, std::string_view risposta)
{
    // For 12 + 5 only "17" passes; "017" or "17 " is Sbagliato.
    return risposta == Risultato_Atteso(esercizio) ? Esito::Giusto : Esito::Sbagliato;
}

std::string_view Messaggio_Esito(Esito esito)
{
    return esito == Esito::Giusto ? "Bravissimo!!!!!!!!!!" : "Mi dispiace,riprova";
}

} // namespace numbrio
