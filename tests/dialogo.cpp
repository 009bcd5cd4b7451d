#include "dialogo.h"

#include <algorithm>
#include <cstdio>

namespace {

bool uscita_diversa = false;  // some output parted from what was expected

// A string changed in pila fails dozens of tests, whose failures point here and at their cases,
// never at tests/dialogo.h: a run in which some output differed names it once, at its end. ctest
// runs each test alone, so there each failing test's output ends with it.
class IndicaTestiAttesi : public testing::Environment {
 public:
  void TearDown() override {
    if (uscita_diversa) {
      std::fputs(
          "The expected strings are spelled in tests/dialogo.h: if pila's text changed on "
          "purpose, change them there.\n",
          stdout);
    }
  }
};

testing::Environment* const kIndicazione = testing::AddGlobalTestEnvironment(new IndicaTestiAttesi);

std::string Visibile(std::string_view testo) {
  std::string visibile;
  for (const char c : testo) {
    if (c == '\n') {
      visibile += "\\n";
    } else if (c >= ' ' && c <= '~') {
      visibile += c;
    } else {
      char codice[8];
      std::snprintf(codice, sizeof codice, "\\x%02x", static_cast<unsigned char>(c));
      visibile += codice;
    }
  }
  return visibile;
}

// "..." only on a side where bytes were cut: an excerpt that reaches the start or the end of the
// text shows it, as a missing last line end or an output cut short are often what differs.
std::string Estratto(std::string_view testo, size_t da, size_t fino) {
  return (da > 0 ? "..." : "") + Visibile(testo.substr(da, fino - da)) +
         (fino < testo.size() ? "..." : "");
}

}  // namespace

std::string Unisci(std::initializer_list<std::string_view> pezzi) {
  std::string testo;
  for (const std::string_view pezzo : pezzi) {
    testo += pezzo;
  }
  return testo;
}

testing::AssertionResult Uguali(std::string_view ottenuta, std::string_view attesa) {
  if (ottenuta == attesa) {
    return testing::AssertionSuccess();
  }
  uscita_diversa = true;
  const size_t dove = static_cast<size_t>(
      std::mismatch(ottenuta.begin(), ottenuta.begin() + std::min(ottenuta.size(), attesa.size()),
                    attesa.begin())
          .first -
      ottenuta.begin());
  const size_t da = dove < 60 ? 0 : dove - 60;
  const size_t fino = dove + 60;
  return testing::AssertionFailure()
         << "output differs at byte " << dove << " (got " << ottenuta.size() << " bytes, expected "
         << attesa.size() << ")\n  got:      " << Estratto(ottenuta, da, fino)
         << "\n  expected: " << Estratto(attesa, da, fino);
}

void VerificaEsito(const Esito& esito, std::string_view uscita, int stato) {
  EXPECT_TRUE(Uguali(esito.uscita, uscita));
  EXPECT_EQ(esito.stato, stato);
  EXPECT_EQ(esito.errori, "");
}
