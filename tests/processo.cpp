#include "processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace {

// More output than any test expects: a child past it is repeating itself and is stopped.
constexpr size_t kUscitaMassima = 256u << 20;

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

// In the child between fork and exec, where only async-signal-safe calls are allowed.
[[noreturn]] void AvviaFiglio(const Avvio& avvio, int ingresso, int uscita, int errori,
                              char* const argv[]) {
  switch (avvio.ingresso) {
    case Avvio::Ingresso::kTubo:
      dup2(ingresso, STDIN_FILENO);
      break;
    case Avvio::Ingresso::kChiuso:
      close(STDIN_FILENO);
      break;
    case Avvio::Ingresso::kCartella:
      dup2(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC), STDIN_FILENO);
      break;
  }
  dup2(avvio.uscita_piena ? open("/dev/full", O_WRONLY | O_CLOEXEC) : uscita, STDOUT_FILENO);
  dup2(errori, STDERR_FILENO);
  if (avvio.limite_memoria) {
    const rlimit limite{*avvio.limite_memoria, *avvio.limite_memoria};
    setrlimit(RLIMIT_AS, &limite);
  }
  // The test ignores SIGPIPE for itself; pila must start with the usual disposition.
  struct sigaction predefinita {};
  predefinita.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &predefinita, nullptr);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

Processo::Processo(const Avvio& avvio) {
  // A child that stops reading must show up as a failed write here, not kill the test.
  signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> parole{PILA_EXE};
  parole.insert(parole.end(), avvio.argomenti.begin(), avvio.argomenti.end());
  std::vector<char*> argv;
  for (std::string& parola : parole) {
    argv.push_back(parola.data());
  }
  argv.push_back(nullptr);

  int ingresso[2], uscita[2], errori[2];
  Tubo(ingresso);
  Tubo(uscita);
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
  if (avvio.uscita_piena) {
    Chiudi(uscita_fd_);
  }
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
}

void Processo::Scrivi(std::string_view testo) { da_scrivere_.append(testo); }

void Processo::ChiudiIngresso() {
  da_scrivere_.clear();
  inviati_ = 0;
  Chiudi(ingresso_);
}

bool Processo::Scambia(Istante scadenza, const std::function<bool()>& basta) {
  while (!basta()) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        scadenza - std::chrono::steady_clock::now());
    if (resta.count() <= 0 || uscita_.size() + errori_.size() > kUscitaMassima) {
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
  esito.uscita = std::move(uscita_);
  esito.errori = std::move(errori_);
  return esito;
}

Esito Esegui(std::string_view ingresso, const Avvio& avvio) {
  Processo processo(avvio);
  processo.Scrivi(ingresso);
  return processo.Concludi();
}
