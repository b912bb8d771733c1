// The exercise core: what a drill asks and how an answer is judged.
// Plain C++ with no user interface: the kinds of exercise, the one random
// source shared by every drill, how operands are drawn, the table of
// division bases, and the exact-text judgement of a typed answer.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace numbrio {

enum class Operazione { Addizione, Sottrazione, Moltiplicazione, Divisione };

struct Esercizio {
    ::numbrio::Operazione Operazione = ::numbrio::Operazione::Addizione;
    std::int32_t Operando1 = 0;
    std::int32_t Operando2 = 0;

    friend bool operator==(const Esercizio &, const Esercizio &) = default;
};

enum class Esito { Giusto, Sbagliato };

// Unusable arguments give this result; nothing in the core throws.
inline constexpr std::int32_t ERRORE = -1;

struct Base {
    std::int32_t tabellina; // the base, which is also the divisor
    std::int32_t valoremax; // the largest dividend drawn for it
};

inline constexpr std::array<Base, 4> Tabella_Basi{{{2, 100}, {3, 90}, {5, 100}, {7, 70}}};

// What the windows show for each kind: the drill's name and its sign.
struct Descrizione {
    std::string_view drill;
    std::string_view segno;
};

constexpr Descrizione Descrivi(Operazione operazione)
{
    switch (operazione) {
    case Operazione::Addizione: return {"Addizioni", "+"};
    case Operazione::Sottrazione: return {"Sottrazioni", "-"};
    case Operazione::Moltiplicazione: return {"Moltiplicazioni", "X"};
    case Operazione::Divisione: return {"Divisioni", ":"};
    }
    return {"", ""};
}

// The program-wide random source. Tests may seed it to replay a sequence.
std::mt19937 &Generatore();

// Re-seeds the source from a fast clock; two seedings never start the same
// sequence, even within one clock tick.
void Inizializza_Generatore();

// A whole number from 0 to n - 1, every value equally likely; 0 when n < 1.
std::int32_t Casuale(std::int32_t n);

// A random multiple of tabellina from tabellina up to valoremax, or ERRORE
// when tabellina < 2 or valoremax < tabellina.
std::int32_t Estrai_Numero_Casuale(std::int32_t tabellina, std::int32_t valoremax);

// tabellina matters for Divisione only. A base that is not in Tabella_Basi
// gives a division of ERRORE by ERRORE, and nothing is drawn.
Esercizio Primo_Esercizio(Operazione operazione, std::int32_t tabellina = Tabella_Basi[0].tabellina);
Esercizio Prossimo_Esercizio(Operazione operazione, std::int32_t tabellina = Tabella_Basi[0].tabellina);

// The expected answer, in general format with at most 15 significant digits
// and never a decimal comma. Values no drill produces still have a text:
// "inf", "-inf" for a division by zero, "nan" for 0 : 0.
std::string Risultato_Atteso(const Esercizio &esercizio);

// Giusto only when risposta is the expected text, character for character.
Esito Valuta_Risposta(const Esercizio &esercizio, std::string_view risposta);

std::string_view Messaggio_Esito(Esito esito);

} // namespace numbrio
