#include "processo.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

void Chiudi(int& fd) {
  if (fd != -1) {
    close(fd);
    fd = -1;
  }
}

void Tubo(int (&estremi)[2]) {
  if (pipe2(estremi, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
}

// A connected pair of loopback TCP sockets: the first end for the child, the second for the test.
void Connessione(int (&estremi)[2]) {
  const int ascolto = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  estremi[0] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in indirizzo{};
  indirizzo.sin_family = AF_INET;
  indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lunghezza = sizeof indirizzo;
  auto* generico = reinterpret_cast<sockaddr*>(&indirizzo);
  const bool collegato =
      ascolto != -1 && estremi[0] != -1 && bind(ascolto, generico, sizeof indirizzo) == 0 &&
      listen(ascolto, 1) == 0 && getsockname(ascolto, generico, &lunghezza) == 0 &&
      connect(estremi[0], generico, sizeof indirizzo) == 0;
  estremi[1] = collegato ? accept4(ascolto, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  close(ascolto);
  if (estremi[1] == -1) {
    throw std::runtime_error("no loopback connection");
  }
}

// A pseudo-terminal, the first end for the child and the second (the master) for the test. It
// keeps a terminal's line editing, so that Ctrl-D sends what is typed or ends the input, but
// neither echoes the typing nor turns "\n" into "\r\n": the test reads pila's bytes as written.
void Terminale(int (&estremi)[2]) {
  estremi[1] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  const char* nome = estremi[1] != -1 && grantpt(estremi[1]) == 0 && unlockpt(estremi[1]) == 0
                         ? ptsname(estremi[1])
                         : nullptr;
  estremi[0] = nome != nullptr ? open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  termios modo{};
  if (estremi[0] == -1 || tcgetattr(estremi[0], &modo) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  modo.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  modo.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modo.c_cc[VEOF] = kCtrlD;
  if (tcsetattr(estremi[0], TCSANOW, &modo) != 0) {
    throw std::runtime_error("cannot set up the pseudo-terminal");
  }
}

int Duplica(int fd) {
  const int copia = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copia == -1) {
    throw std::runtime_error("cannot duplicate a descriptor");
  }
  return copia;
}

int Apri(const char* percorso, int modo) {
  const int fd = open(percorso, modo | O_CLOEXEC);
  if (fd == -1) {
    throw std::runtime_error(std::string("cannot open ") + percorso);
  }
  return fd;
}

// In the child between fork and exec, where only async-signal-safe calls are allowed.
[[noreturn]] void AvviaFiglio(const Avvio& avvio, int ingresso, int uscita, int errori,
                              char* const argv[]) {
  if (avvio.ingresso == Avvio::Ingresso::kChiuso) {
    close(STDIN_FILENO);
  } else {
    dup2(ingresso, STDIN_FILENO);
  }
  dup2(uscita, STDOUT_FILENO);
  dup2(errori, STDERR_FILENO);
  if (avvio.ingresso == Avvio::Ingresso::kTerminale) {
    // A session of its own with the terminal as its controlling one, as a login gives a shell.
    setsid();
    ioctl(STDIN_FILENO, TIOCSCTTY, 0);
  }
  const auto Limita = [](int risorsa, rlim_t valore) {
    const rlimit limite{valore, valore};
    setrlimit(risorsa, &limite);
  };
  if (avvio.limite_memoria) {
    Limita(RLIMIT_AS, *avvio.limite_memoria);
  }
  struct sigaction azione {};
  if (avvio.limite_uscita) {
    Limita(RLIMIT_FSIZE, *avvio.limite_uscita);
    azione.sa_handler = SIG_IGN;  // a write past the limit then fails instead of killing pila
    sigaction(SIGXFSZ, &azione, nullptr);
  }
  // The test ignores SIGPIPE for itself; pila must start with the usual disposition.
  azione.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &azione, nullptr);
  execvp(argv[0], argv);
  _exit(kNonAvviato);
}

}  // namespace

std::string Programma() {
  const char* variabile = std::getenv("PILA_EXE");
  std::string scelto = variabile != nullptr ? variabile : "";
  if (scelto.empty()) {
    return PILA_EXE_ACCANTO;
  }
  // ctest runs the tests in the build folder, not where it was called, so a relative path would
  // name some other file or none; without this, every test would fail with status 127 unexplained.
  if (scelto.front() != '/' || access(scelto.c_str(), X_OK) != 0) {
    throw std::runtime_error("PILA_EXE is \"" + scelto +
                             "\": it must be the absolute path of a program that can be run, "
                             "such as PILA_EXE=\"$PWD/build-libcxx/pila\"");
  }
  return scelto;
}

Processo::Processo(const Avvio& avvio)
    : connessione_(avvio.ingresso == Avvio::Ingresso::kConnessione),
      uscita_massima_(avvio.uscita_massima) {
  // A child that stops reading must show up as a failed write here, not kill the test.
  signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> parole = avvio.davanti;
  parole.push_back(Programma());
  parole.insert(parole.end(), avvio.argomenti.begin(), avvio.argomenti.end());
  std::vector<char*> argv;
  argv.reserve(parole.size() + 1);
  for (std::string& parola : parole) {
    argv.push_back(parola.data());
  }
  argv.push_back(nullptr);

  // The child reads ingresso[0] and writes uscita[1] and errori[1]; the test keeps the other ends.
  int ingresso[2];
  int uscita[2] = {-1, -1};
  int errori[2];
  const bool terminale = avvio.ingresso == Avvio::Ingresso::kTerminale;
  if (connessione_) {
    Connessione(ingresso);
  } else if (terminale) {
    Terminale(ingresso);
  } else {
    Tubo(ingresso);
  }
  if (avvio.ingresso == Avvio::Ingresso::kCartella) {
    close(ingresso[0]);
    ingresso[0] = Apri("/", O_RDONLY | O_DIRECTORY);
  }
  if (avvio.uscita_piena) {
    uscita[1] = Apri("/dev/full", O_WRONLY);
  } else if (avvio.limite_uscita) {
    uscita[1] = memfd_create("uscita", MFD_CLOEXEC);
    if (uscita[1] == -1) {
      throw std::runtime_error("memfd_create failed");
    }
    file_uscita_ = Duplica(uscita[1]);
  } else if (terminale) {
    uscita[0] = Duplica(ingresso[1]);
    uscita[1] = Duplica(ingresso[0]);
  } else {
    Tubo(uscita);
  }
  Tubo(errori);
  pid_ = fork();
  if (pid_ == -1) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    AvviaFiglio(avvio, ingresso[0], uscita[1], errori[1], argv.data());
  }
  close(ingresso[0]);
  close(uscita[1]);
  close(errori[1]);
  ingresso_ = ingresso[1];
  uscita_fd_ = uscita[0];
  errori_fd_ = errori[0];
  for (int fd : {ingresso_, uscita_fd_, errori_fd_}) {
    if (fd != -1) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
}

Processo::~Processo() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Chiudi(ingresso_);
  Chiudi(uscita_fd_);
  Chiudi(errori_fd_);
  Chiudi(file_uscita_);
}

void Processo::Scrivi(std::string_view testo) { da_scrivere_.append(testo); }

void Processo::ChiudiIngresso() {
  if (connessione_ && ingresso_ != -1) {
    // What was sent must have reached pila's side before the reset, which would discard it.
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int in_volo = 0;
    while (ioctl(ingresso_, SIOCOUTQ, &in_volo) == 0 && in_volo > 0 &&
           std::chrono::steady_clock::now() < scadenza) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const linger reset{1, 0};
    setsockopt(ingresso_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  da_scrivere_.clear();
  inviati_ = 0;
  Chiudi(ingresso_);
}

bool Processo::Scambia(Istante scadenza, const std::function<bool()>& basta) {
  while (!basta()) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        scadenza - std::chrono::steady_clock::now());
    if (resta.count() <= 0 || uscita_.size() + errori_.size() > uscita_massima_) {
      return false;
    }
    std::vector<pollfd> attese;
    if (ingresso_ != -1 && DaInviare() > 0) {
      attese.push_back({ingresso_, POLLOUT, 0});
    }
    for (int fd : {uscita_fd_, errori_fd_}) {
      if (fd != -1) {
        attese.push_back({fd, POLLIN, 0});
      }
    }
    if (attese.empty()) {
      break;  // nothing left that could change
    }
    if (poll(attese.data(), attese.size(), static_cast<int>(resta.count())) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("poll failed");
    }
    for (const pollfd& attesa : attese) {
      if (attesa.revents == 0) {
        continue;
      }
      if (attesa.fd == ingresso_) {
        Invia();
        continue;
      }
      char blocco[65536];
      const ssize_t n = read(attesa.fd, blocco, sizeof blocco);
      if (n > 0) {
        (attesa.fd == uscita_fd_ ? uscita_ : errori_).append(blocco, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        Chiudi(attesa.fd == uscita_fd_ ? uscita_fd_ : errori_fd_);
      }
    }
  }
  return basta();
}

void Processo::Invia() {
  const ssize_t n = write(ingresso_, da_scrivere_.data() + inviati_, DaInviare());
  if (n > 0) {
    inviati_ += static_cast<size_t>(n);
  } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
    ChiudiIngresso();  // the child has stopped reading: the rest is never sent
  }
}

const std::string& Processo::AttendiUscita(size_t byte, std::chrono::milliseconds limite) {
  Scambia(std::chrono::steady_clock::now() + limite, [&] { return uscita_.size() >= byte; });
  return uscita_;
}

Esito Processo::Concludi(std::chrono::seconds limite) {
  const Istante scadenza = std::chrono::steady_clock::now() + limite;
  Scambia(scadenza, [&] { return DaInviare() == 0 || ingresso_ == -1; });
  ChiudiIngresso();
  return Raccogli(scadenza);
}

Esito Processo::ConcludiSenzaChiudere(std::chrono::seconds limite) {
  return Raccogli(std::chrono::steady_clock::now() + limite);
}

Esito Processo::Raccogli(Istante scadenza) {
  Esito esito;
  const bool finito = Scambia(scadenza, [&] { return uscita_fd_ == -1 && errori_fd_ == -1; });
  int stato = 0;
  pid_t atteso = 0;
  while (finito && atteso == 0 && std::chrono::steady_clock::now() < scadenza) {
    atteso = waitpid(pid_, &stato, WNOHANG);
    if (atteso == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (atteso == pid_) {
    esito.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
    pid_ = -1;
  }
  if (file_uscita_ != -1) {
    char blocco[65536];
    for (ssize_t n; (n = pread(file_uscita_, blocco, sizeof blocco,
                               static_cast<off_t>(uscita_.size()))) > 0;) {
      uscita_.append(blocco, static_cast<size_t>(n));
    }
  }
  esito.uscita = std::move(uscita_);
  esito.errori = std::move(errori_);
  return esito;
}

Esito Esegui(std::string_view ingresso, const Avvio& avvio) {
  Processo processo(avvio);
  processo.Scrivi(ingresso);
  return processo.Concludi();
}
