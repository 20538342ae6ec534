/*
 * Places and takes calls over TCP sockets, with one thread for each open line. That thread waits
 * on its sockets in run and then advances the call through its phases in step. The owner's
 * makecall, answer and drop only record a request under the state's lock and signal the wake
 * descriptor; the line thread carries it out and reports through the owner's queue. The settings
 * are one shared copy behind telconfiglock, and a line copies them when it opens. The queue is
 * held as a plain pointer, so it must outlive the line.
 */
#include "platform/telephony.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/thread.h"

namespace plat {

void MsgQueue::post(const ThreadMsg& m) {
  {
    std::lock_guard g(lock_);
    queue_.push_back(m);
  }
  ready_.set();
}

// The queue is looked at before each wait, so one signal may stand for several posts, and a signal
// whose message is already taken only costs another round. With ms 0 this is a single look without
// waiting.
bool MsgQueue::get(ThreadMsg* out, std::uint32_t ms) {
  const std::uint32_t start = clock_ms();
  for (;;) {
    {
      std::lock_guard g(lock_);
      if (!queue_.empty()) {
        *out = queue_.front();
        queue_.pop_front();
        return true;
      }
    }
    std::uint32_t left = kInfinite;
    if (ms != kInfinite) {
      // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF0 and a reading of
      // 0x10 give 32 ms spent.
      const std::uint32_t spent = clock_ms() - start;
      if (spent >= ms) return false;
      left = ms - spent;
    }
    ready_.wait(left);
  }
}

namespace {

std::mutex telconfiglock;
bool telisconfigured = false;
// The caller holds telconfiglock for as long as it uses the reference. The object is never freed,
// so it stays usable while statics are destroyed at exit.
TelSettings& telconfig() {
  static TelSettings* s = new TelSettings;
  return *s;
}

constexpr std::size_t kTelMaxModems = 20;
constexpr std::uint32_t kTelFirstPermanentId = 0x1000;

// Whether the far end of a connected stream has hung up (a look only: the
// bytes waiting stay for whoever reads them).
bool telhungup(int fd) {
  // Only POLLRDHUP has to be asked for; poll reports POLLHUP, POLLERR and POLLNVAL unasked.
  pollfd p{fd, static_cast<short>(POLLRDHUP), 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

void tel_configure(const TelSettings& settings) {
  std::lock_guard g(telconfiglock);
  telconfig() = settings;
  // A longer list is silently cut to its first 20 names here, while tel_parsemodems refuses it.
  if (telconfig().modems.size() > kTelMaxModems) telconfig().modems.resize(kTelMaxModems);
  telisconfigured = true;
}

bool tel_configured() {
  std::lock_guard g(telconfiglock);
  return telisconfigured;
}

void tel_forget() {
  std::lock_guard g(telconfiglock);
  telconfig() = TelSettings{};
  telisconfigured = false;
}

TelSettings tel_settings() {
  std::lock_guard g(telconfiglock);
  return telconfig();
}

bool tel_parsemodems(const std::string& text, std::vector<std::string>* modems) {
  std::vector<std::string> list;
  std::size_t at = 0;
  // The bound includes text.size() so that an empty text or a trailing comma gives an empty name
  // and is refused: for "A," the second round starts at 2, the size, and finds "".
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string name = text.substr(at, comma - at);
    if (name.empty() || name.size() > 63) return false;
    list.push_back(name);
    at = comma + 1;
  }
  if (list.size() > kTelMaxModems) return false;
  // Written only once the whole text has passed; a null modems just checks the text.
  if (modems) *modems = list;
  return true;
}

int tel_devices() {
  std::lock_guard g(telconfiglock);
  return static_cast<int>(telconfig().modems.size());
}

bool tel_devcaps(int device, TelCaps* out) {
  std::lock_guard g(telconfiglock);
  if (device < 0 || static_cast<std::size_t>(device) >= telconfig().modems.size() || !out) return false;
  out->name = telconfig().modems[static_cast<std::size_t>(device)];
  out->mediamodes = TEL_DATAMODEM;
  out->permanentid = kTelFirstPermanentId + static_cast<std::uint32_t>(device);
  return true;
}

// The members above the lock are set up in open before the thread starts. After that only the
// atomic running changes, so the thread and where() read the others without needing the lock.
struct TelLine::State {
  enum class Phase { idle, connecting, ringing, offered, connected };
  TelSettings settings;
  bool answering = false;
  MsgQueue* queue = nullptr;
  Socket listener;
  Ipv4Address where{};
  WakeFd wake;
  Thread thread;
  std::atomic<bool> running{false};

  mutable std::mutex lock;  // guards what follows
  Phase phase = Phase::idle;
  Socket call;
  std::uint32_t since = 0;
  int nextrequest = 1;
  std::string dialnumber;
  // Ids of requests not yet taken up, 0 meaning none, which is why nextrequest starts at 1.
  int dialrequest = 0;
  int answerrequest = 0;
  bool droprequested = false;

  void post(std::uint32_t msg, std::uintptr_t p1, std::uintptr_t p2 = 0) { queue->post(ThreadMsg{msg, p1, p2, 0}); }
  void state(std::uint32_t callstate, std::uint32_t mode = 0) { post(TEL_MSGCALLSTATE, callstate, mode); }
  // Ends the call in hand with a call state for the owner.
  void endcall(std::uint32_t callstate, std::uint32_t mode) {
    // A descriptor from takestream refers to the same connection, so closing ours alone would
    // leave the connection up. The shutdown ends it for both.
    if (call.valid()) sock_shutdown(call.fd());
    call.close();
    phase = Phase::idle;
    state(callstate, mode);
  }
  void run();
  void step(bool listenready, bool callready);
};

void TelLine::State::step(bool listenready, bool callready) {
  std::lock_guard g(lock);
  // A drop goes first and clears waiting requests, so nothing is dialled or answered after it in
  // this step. On an idle line it posts nothing.
  if (droprequested) {
    droprequested = false;
    dialrequest = 0;
    answerrequest = 0;
    if (phase != Phase::idle) endcall(TEL_IDLE, 0);
  }
  if (dialrequest) {
    const int id = dialrequest;
    dialrequest = 0;
    // The reply only says that the request was accepted. How the call fares follows as a call
    // state, even when the number is not in the phone book.
    post(TEL_MSGREPLY, static_cast<std::uintptr_t>(id), 0);
    auto it = settings.phonebook.find(dialnumber);
    SockError err;
    Socket s = it == settings.phonebook.end() ? Socket() : tcp_open(&err);
    if (it == settings.phonebook.end()) {
      state(TEL_DISCONNECTED, TEL_DISCNOANSWER);
    } else if (!s.valid() || sock_setnonblocking(s.fd()) != SockError::none) {
      state(TEL_DISCONNECTED, TEL_DISCUNREACHABLE);
    } else {
      const SockError e = sock_connect(s.fd(), it->second);
      // A connect that finishes at once takes the same path as one in progress: the socket turns
      // writable and the next round moves the call on.
      if (e != SockError::none && e != SockError::inprogress) {
        state(TEL_DISCONNECTED, TEL_DISCNORMAL);
      } else {
        call = std::move(s);
        phase = Phase::connecting;
        since = clock_ms();
      }
    }
  }
  // Read after the dialling above, which may just have set since. An earlier reading could lie
  // before since, and the unsigned difference would wrap to a huge value and end the new call at
  // once.
  const std::uint32_t now = clock_ms();
  switch (phase) {
    case Phase::connecting:
      if (callready) {
        // The socket becomes ready when the connect attempt is over, whether it worked or not; the
        // pending error tells which.
        if (sock_pendingerror(call.fd()) != SockError::none) {
          endcall(TEL_DISCONNECTED, TEL_DISCNORMAL);
        } else {
          phase = Phase::ringing;
          // The no-answer time starts again for the ringing phase, so with 15000 ms a call may
          // take nearly 30 seconds to be given up.
          since = now;
        }
      } else if (now - since > settings.noanswerms) {
        endcall(TEL_DISCONNECTED, TEL_DISCNOANSWER);
      }
      break;
    case Phase::ringing:
      if (callready) {
        std::uint8_t b = 0;
        SockError err;
        // Exactly one byte is read, because whatever follows it belongs to the call and must stay
        // for the reader of takestream's descriptor. Only 0 with wouldblock keeps the call
        // ringing; any outcome other than 'C', 'B' or that ends it.
        const long n = sock_recv(call.fd(), &b, 1, false, &err);
        if (n == 1 && b == 'C') {
          sock_setnodelay(call.fd());
          phase = Phase::connected;
          state(TEL_CONNECTED);
        } else if (n == 1 && b == 'B') {
          call.close();
          phase = Phase::idle;
          state(TEL_BUSY);
        } else if (n != 0 || err != SockError::wouldblock) {
          endcall(TEL_DISCONNECTED, TEL_DISCNORMAL);
        }
      } else if (now - since > settings.noanswerms) {
        endcall(TEL_DISCONNECTED, TEL_DISCNOANSWER);
      }
      break;
    case Phase::offered:
      if (answerrequest) {
        const int id = answerrequest;
        answerrequest = 0;
        post(TEL_MSGREPLY, static_cast<std::uintptr_t>(id), 0);
        const std::uint8_t c = 'C';
        SockError err;
        if (sock_send(call.fd(), &c, 1, &err) == 1) {
          sock_setnodelay(call.fd());
          phase = Phase::connected;
          state(TEL_CONNECTED);
        } else {
          endcall(TEL_DISCONNECTED, TEL_DISCNORMAL);
        }
      } else if (telhungup(call.fd())) {
        endcall(TEL_DISCONNECTED, TEL_DISCNORMAL);
      }
      break;
    case Phase::connected:
      if (telhungup(call.fd())) endcall(TEL_DISCONNECTED, TEL_DISCNORMAL);
      break;
    case Phase::idle:
      break;
  }
  // Comes after the phases, so a call that ended in this same step already leaves the line free
  // for the new one. A line with a call in hand still accepts, but only to tell the caller it is
  // busy.
  if (listenready) {
    Ipv4Address peer;
    SockError err;
    Socket s = sock_accept(listener.fd(), &peer, &err);
    if (s.valid()) {
      if (settings.busy || phase != Phase::idle) {
        const std::uint8_t b = 'B';
        sock_send(s.fd(), &b, 1, &err);
      } else {
        sock_setnonblocking(s.fd());
        call = std::move(s);
        phase = Phase::offered;
        state(TEL_OFFERING);
      }
    }
  }
}

void TelLine::State::run() {
  while (running.load()) {
    SockWait set[3];
    int count = 1;
    set[0].fd = wake.fd();
    set[0].read = true;
    int listenat = -1, callat = -1;
    {
      // The lock covers only the building of the set, not the wait. The call's descriptor stays
      // valid meanwhile because only this thread changes call and phase.
      std::lock_guard g(lock);
      if (listener.valid()) {
        listenat = count;
        set[count].fd = listener.fd();
        set[count++].read = true;
      }
      if (phase == Phase::connecting || phase == Phase::ringing) {
        callat = count;
        set[count].fd = call.fd();
        // Connecting waits for writable, the end of the connect; ringing waits for readable, the
        // answer byte.
        set[count].read = phase == Phase::ringing;
        set[count++].write = phase == Phase::connecting;
      }
    }
    // The wait is bounded because an offered or connected call is not in the set; step has to look
    // for its hang-up round by round.
    sock_wait(std::span<SockWait>(set, static_cast<std::size_t>(count)), 20);
    // Cleared before step takes the requests, so a signal that arrives later stays for the next
    // round instead of being lost.
    if (set[0].readable) wake.clear();
    const bool listenready = listenat > 0 && set[listenat].readable;
    const bool callready =
        callat > 0 && (set[callat].readable || set[callat].writable || set[callat].failed);
    step(listenready, callready);
  }
}

TelLine::TelLine(std::unique_ptr<State> s) : s_(std::move(s)) {}

std::unique_ptr<TelLine> TelLine::open(int device, bool answer, MsgQueue* queue) {
  if (!queue || device < 0 || device >= tel_devices()) return nullptr;
  auto s = std::make_unique<State>();
  s->settings = tel_settings();
  s->answering = answer;
  s->queue = queue;
  if (!s->wake.valid()) return nullptr;
  if (answer) {
    SockError err;
    s->listener = tcp_open(&err);
    Ipv4Address at = s->settings.line;
    if (!at.ip) at.ip = 0x7F000001u;
    // With port 0 the system picks a port at bind, so the address is read back into where
    // afterwards.
    if (!s->listener.valid() || sock_setreuseaddr(s->listener.fd()) != SockError::none ||
        sock_bind(s->listener.fd(), at) != SockError::none || sock_listen(s->listener.fd(), 4) != SockError::none ||
        sock_setnonblocking(s->listener.fd()) != SockError::none || !sock_localaddress(s->listener.fd(), &s->where))
      return nullptr;
  }
  State* state = s.get();
  // Set before the start, or run could find it false and return at once. The thread keeps a plain
  // pointer, which stays good because moving the unique_ptr does not move the State.
  s->running = true;
  if (!s->thread.start([state] { state->run(); })) return nullptr;
  return std::unique_ptr<TelLine>(new TelLine(std::move(s)));
}

// The thread must be joined before the State goes away. A call still up is then shut down, which
// also ends any stream taken from it, and no call state is posted for that.
TelLine::~TelLine() {
  s_->running = false;
  s_->wake.signal();
  s_->thread.join();
  std::lock_guard g(s_->lock);
  if (s_->call.valid()) sock_shutdown(s_->call.fd());
}

Ipv4Address TelLine::where() const { return s_->where; }

int TelLine::makecall(const std::string& number) {
  std::lock_guard g(s_->lock);
  // Testing dialrequest as well as the phase keeps a second call from replacing a number the line
  // thread has not yet picked up.
  if (s_->settings.nodialtone || s_->phase != State::Phase::idle || s_->dialrequest || number.empty()) return -1;
  s_->dialnumber = number;
  s_->dialrequest = s_->nextrequest++;
  s_->wake.signal();
  return s_->dialrequest;
}

int TelLine::answer() {
  std::lock_guard g(s_->lock);
  // A line set never to answer lets its calls ring until the callers give
  // up.
  if (s_->phase != State::Phase::offered || s_->settings.noanswer) return -1;
  s_->answerrequest = s_->nextrequest++;
  s_->wake.signal();
  return s_->answerrequest;
}

void TelLine::drop() {
  std::lock_guard g(s_->lock);
  s_->droprequested = true;
  s_->wake.signal();
}

// Each call gives a new descriptor for the same connection. It shares the non-blocking mode set on
// the call, so its reader must expect reads that would block.
int TelLine::takestream() {
  std::lock_guard g(s_->lock);
  if (s_->phase != State::Phase::connected || !s_->call.valid()) return -1;
  return ::dup(s_->call.fd());
}

std::uint32_t TelLine::rate() const {
  std::lock_guard g(s_->lock);
  return s_->phase == State::Phase::connected ? s_->settings.rate : 0;
}

}  // namespace plat
