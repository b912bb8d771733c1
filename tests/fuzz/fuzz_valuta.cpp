// Judging a typed answer, against any exercise: whatever bytes the learner
// manages to put into the answer box, the judgement neither crashes nor reads
// out of bounds, says Giusto only for the plain decimal text of the exact
// result (worked out here again in whole numbers), and its message always
// matches the outcome.
//
// The first bytes of an input choose the exercise, the rest is the typed
// text:
//   byte 0   bit 7 clear: a drill's exercise, drawn by the core; the low two
//            bits are the kind, and bytes 1-6 choose the base, the seed of
//            the random source and how many exercises to draw after the first.
//            bit 7 set: operands taken as they are from bytes 1-8, values no
//            drill produces, to judge the core's answer text for them too.
#include "esercizi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace numbrio;

namespace {

constexpr std::size_t Intestazione = 9;

[[noreturn]] void Fallisce(const char *cosa, const Esercizio &esercizio, std::string_view risposta)
{
    std::fprintf(stderr, "%s: kind %d, %d and %d, answer of %zu bytes\n", cosa, int(esercizio.Operazione),
                 esercizio.Operando1, esercizio.Operando2, risposta.size());
    std::abort();
}

std::int32_t Intero(const std::uint8_t *byte)
{
    std::uint32_t valore = 0;
    std::memcpy(&valore, byte, sizeof valore);
    return static_cast<std::int32_t>(valore);
}

// The exact result in whole numbers, when there is one.
std::optional<std::int64_t> RisultatoIntero(const Esercizio &esercizio)
{
    const std::int64_t a = esercizio.Operando1;
    const std::int64_t b = esercizio.Operando2;
    switch (esercizio.Operazione) {
    case Operazione::Addizione: return a + b;
    case Operazione::Sottrazione: return a - b;
    case Operazione::Moltiplicazione: return a * b;
    case Operazione::Divisione:
        if (b == 0 || a % b != 0)
            return std::nullopt;
        return a / b;
    }
    return std::nullopt;
}

// The number a text spells in plain decimal: an optional minus, then digits
// with no leading zero; nothing else.
std::optional<std::int64_t> TestoDecimale(std::string_view testo)
{
    const bool negativo = !testo.empty() && testo.front() == '-';
    if (negativo)
        testo.remove_prefix(1);
    if (testo.empty() || testo.size() > 18 || (testo.size() > 1 && testo.front() == '0'))
        return std::nullopt;
    std::int64_t valore = 0;
    for (const char c : testo) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valore = valore * 10 + (c - '0');
    }
    if (negativo && valore == 0)
        return std::nullopt; // "-0" is not how a number is written
    return negativo ? -valore : valore;
}

Esercizio EsercizioDiUnaDrill(const std::uint8_t *testa)
{
    const auto operazione = static_cast<Operazione>(testa[0] & 3);
    // Mostly the four bases, sometimes a number that is not one.
    const std::int32_t tabellina =
        testa[1] < 0xF0 ? Tabella_Basi[testa[1] % Tabella_Basi.size()].tabellina : std::int8_t(testa[1]);
    Generatore().seed(static_cast<std::uint32_t>(Intero(testa + 2)));
    Esercizio esercizio = Primo_Esercizio(operazione, tabellina);
    for (int i = 0; i < testa[6] % 16; ++i)
        esercizio = Prossimo_Esercizio(operazione, tabellina);
    return esercizio;
}

void Giudica(const Esercizio &esercizio, std::string_view risposta, bool diUnaDrill)
{
    const Esito esito = Valuta_Risposta(esercizio, risposta);
    const std::string_view messaggio = Messaggio_Esito(esito);
    if (messaggio != (esito == Esito::Giusto ? "Bravissimo!!!!!!!!!!" : "Mi dispiace,riprova"))
        Fallisce("the message does not match the outcome", esercizio, risposta);

    const std::optional<std::int64_t> esatto = RisultatoIntero(esercizio);
    if (diUnaDrill) {
        // What a drill asks always has a whole answer of 0 or more.
        if (!esatto || *esatto < 0)
            Fallisce("a drill drew an exercise with no whole answer", esercizio, risposta);
        const std::string atteso = std::to_string(*esatto);
        if ((esito == Esito::Giusto) != (risposta == atteso))
            Fallisce("judged against something else than the exact result", esercizio, risposta);
        if (Valuta_Risposta(esercizio, atteso) != Esito::Giusto)
            Fallisce("the exact result is not judged right", esercizio, risposta);
        return;
    }

    // Any other exercise: a whole number typed in plain decimal is right
    // only when it is the exact result, and the exact result, when it is
    // small enough to be written out in full, is right.
    if (esito == Esito::Giusto) {
        const std::optional<std::int64_t> digitato = TestoDecimale(risposta);
        if (digitato && digitato != esatto)
            Fallisce("a wrong whole number was judged right", esercizio, risposta);
    }
    if (esatto && *esatto > -1'000'000'000'000'000 && *esatto < 1'000'000'000'000'000
        && Valuta_Risposta(esercizio, std::to_string(*esatto)) != Esito::Giusto)
        Fallisce("the exact result is not judged right", esercizio, risposta);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti)
{
    if (quanti < Intestazione)
        return 0;
    const std::string_view risposta(reinterpret_cast<const char *>(dati + Intestazione), quanti - Intestazione);
    if (dati[0] & 0x80) {
        const Esercizio esercizio{static_cast<Operazione>(dati[0] & 3), Intero(dati + 1), Intero(dati + 5)};
        Giudica(esercizio, risposta, false);
    } else {
        Giudica(EsercizioDiUnaDrill(dati), risposta, true);
    }
    return 0;
}
