// Runs the built pila as a child process, fed and read through pipes as a script or a terminal
// user would.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Avvio {
  enum class Ingresso {
    kTubo,
    kChiuso,
    kCartella,
    kConnessione,  // a loopback TCP connection, reset rather than closed once input is sent
    // A pseudo-terminal, for standard output too, that neither echoes nor adds \r. Its input
    // ends only by kCtrlD, so a run on it is collected with ConcludiSenzaChiudere.
    kTerminale,
  };
  Ingresso ingresso = Ingresso::kTubo;
  bool uscita_piena = false;             // standard output on /dev/full
  std::optional<rlim_t> limite_uscita;   // standard output on a file that may grow to this size
  std::optional<rlim_t> limite_memoria;  // address-space limit set in the child, in bytes
  // More output than the dialogue gives: a child past it is repeating itself and is stopped. Kept
  // small, since a pila that loops must write it all, in every test it fails, before it is.
  size_t uscita_massima = 4u << 20;
  std::vector<std::string> davanti;  // a program and its arguments that run pila, as strace
  std::vector<std::string> argomenti;
};

// The pila under test: $PILA_EXE where it is set, so that one suite can check a program built
// by another toolchain, else the one built beside the tests.
std::string Programma();

// What a terminal takes for Ctrl-D: it sends the line typed so far, or on an empty line ends the
// input.
inline constexpr char kCtrlD = '\x04';

// Exit status of a child that had to be killed because it did not end in time.
inline constexpr int kScaduto = -1;

// Exit status of a child whose program could not be started.
inline constexpr int kNonAvviato = 127;

struct Esito {
  std::string uscita;
  std::string errori;
  int stato = kScaduto;  // exit status, 128 + signal number, or kScaduto
};

class Processo {
 public:
  explicit Processo(const Avvio& avvio = {});
  ~Processo();
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;

  pid_t Pid() const { return pid_; }

  // Queues input; it is sent while the child's output is being read, so neither side can block
  // the other.
  void Scrivi(std::string_view testo);

  // Waits until the child has written at least `byte` bytes, or ended, or the time is up.
  const std::string& AttendiUscita(size_t byte,
                                   std::chrono::milliseconds limite = std::chrono::seconds(10));

  // Sends what is queued, closes the child's input and collects everything until it exits.
  // A child still running when the time is up, or that writes without end, is killed and
  // reported as kScaduto.
  Esito Concludi(std::chrono::seconds limite = std::chrono::seconds(60));

  // Like Concludi, but leaves the child's input open: for a child that must end on its own.
  Esito ConcludiSenzaChiudere(std::chrono::seconds limite = std::chrono::seconds(10));

 private:
  using Istante = std::chrono::steady_clock::time_point;
  bool Scambia(Istante scadenza, const std::function<bool()>& basta);
  void Invia();
  size_t DaInviare() const { return da_scrivere_.size() - inviati_; }
  void ChiudiIngresso();
  Esito Raccogli(Istante scadenza);

  pid_t pid_ = -1;
  int ingresso_ = -1;
  int uscita_fd_ = -1;
  int errori_fd_ = -1;
  int file_uscita_ = -1;  // where standard output goes when its size is limited
  bool connessione_ = false;
  size_t uscita_massima_;
  std::string da_scrivere_;  // queued input, of which the first inviati_ bytes are sent
  size_t inviati_ = 0;
  std::string uscita_;
  std::string errori_;
};

// Runs pila once on the given input and collects what it did.
Esito Esegui(std::string_view ingresso, const Avvio& avvio = {});
