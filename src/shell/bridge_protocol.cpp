/*
 * Builds the script text that runs in the page and the JSON texts that pass between page and
 * shell. A call posted by the injected script is read by parse_bridge_message, and answer_value or
 * answer_error makes the reply that the same script parses. The delivery functions write calls to
 * methods the injected script defines, so their names must match on both sides. Nothing here runs
 * a script or keeps state between calls: waiting reads and received slices live in the page.
 */
#include "bridge_protocol.hpp"

#include <random>

namespace mossfern::shell {

std::string bridge_script(std::string_view token) {
  // loadData queues its read before it posts, and a delivery settles the oldest read, so
  // deliveries must follow the order of the calls. With reads A and B waiting, the first delivery
  // takes A; when A's reply comes, drop() finds it gone and its answer is passed on. Had the
  // delivery not run, drop() takes A out, as otherwise the next delivery would settle A in place
  // of B.
  std::string script = R"JS((() => {
  "use strict";
  if (window.mossfernShell) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@HANDLER@;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const token = "@TOKEN@";
  const textOf = (error) => (error && typeof error.message === "string" ? error.message : String(error));
  const send = (name, args, deliver) => {
    let message;
    try {
      const call = { token, name: String(name), args: args === undefined ? {} : args };
      message = JSON.stringify(deliver ? { ...call, deliver } : call);
    } catch (error) {
      return Promise.reject(textOf(error));
    }
    return post(message).then(
      (raw) => {
        const answer = JSON.parse(raw);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (error) => {
        throw textOf(error);
      },
    );
  };
  const reads = [];  // document reads waiting for their answer, oldest first
  let slices = [];  // the events list of the read being delivered, so far
  const nextRead = () => {
    slices = [];
    return reads.shift();
  };
  const shell = {
    invoke(name, args) {
      return send(name, args, false);
    },
    loadData() {
      let read;
      const answer = new Promise((resolve, reject) => reads.push((read = { resolve, reject })));
      answer.catch(() => {});  // its failure goes to the caller below, not to the page's error report
      const drop = () => {
        const at = reads.indexOf(read);
        if (at >= 0) reads.splice(at, 1);
        return at >= 0;
      };
      // The shell runs the delivery before it answers the message; a delivery that could not
      // run (a literal the engine refused) must not leave the read waiting for ever.
      const undelivered = () =>
        new Promise((resolve) => setTimeout(resolve, 0)).then(() => {
          if (drop()) throw "load_data: the answer did not reach the page";
          return answer;
        });
      return send("load_data", {}, true).then(undelivered, (error) => {
        drop();
        throw error;
      });
    },
    // A delivery's first slice drops what an earlier one, whose answer never ran, left behind.
    __startEvents(slice) {
      slices = [slice];
    },
    __deliverEvents(slice) {
      slices.push(slice);
    },
    __deliverSlicedRead({ slices: count, answer }) {
      // Fewer slices than sent: one the engine could not run; the list would miss its events.
      const events = slices.length === count ? [].concat(...slices) : undefined;
      const read = nextRead();
      if (!read) return;
      if (!events) {
        read.reject("load_data: part of the answer did not reach the page");
        return;
      }
      answer.json.events = events;
      read.resolve(answer);
    },
    __deliverRead(answer) {
      nextRead()?.resolve(answer);
    },
    __dispatchEvent(name, payload) {
      const deliver = window.__mossfernDispatchEvent;
      if (typeof deliver === "function") deliver(name, payload);
    },
  };
  Object.defineProperty(window, "mossfernShell", { value: Object.freeze(shell), writable: false, configurable: false });
})();
)JS";
  // Replaces the first match only, so each marker stands once in the script; a missing one makes
  // replace throw std::out_of_range. The value goes in unescaped, so a token must hold no quote or
  // backslash.
  const auto put = [&script](std::string_view marker, std::string_view value) {
    script.replace(script.find(marker), marker.size(), value);
  };
  put("@HANDLER@", kBridgeHandlerName);
  put("@TOKEN@", token);
  return script;
}

std::string new_bridge_token() {
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // The range of a 32-bit value is a multiple of 16, so the remainder favours no digit: 250 % 16
  // is 10, which gives 'a'.
  for (int i = 0; i < 32; ++i) token += kHex[source() % 16];
  return token;
}

bool nesting_within(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // An escape covers just the next character: in \" the quote does not end the string, while
      // in \\" the second backslash clears the flag and the quote does.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        // With limit 2, [{}] passes at depth 2, and [[{}]] stops at its third opening bracket.
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        // A stray closer is ignored, since the unsigned depth would wrap round below zero.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

Outcome<BridgeMessage> parse_bridge_message(std::string_view text) {
  using Result = Outcome<BridgeMessage>;
  // The page's JSON escapes every control character, so a raw NUL is never part of a real call;
  // the JSON reader would take it for the end of the text and ignore what follows.
  if (text.size() > kMaxBridgeMessageBytes || text.find('\0') != std::string_view::npos ||
      !nesting_within(text, kMaxBridgeNesting)) {
    return Result::fail("malformed shell call");
  }
  // The last argument turns exceptions off: bad JSON yields a discarded value, tested below.
  Json message = Json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Result::fail("malformed shell call");
  const auto token = message.find("token");
  const auto name = message.find("name");
  // get_ref throws on a value of another type, so both must be known to be strings before the
  // moves below.
  if (token == message.end() || !token->is_string() || name == message.end() || !name->is_string()) {
    return Result::fail("malformed shell call");
  }
  BridgeMessage parsed{std::move(token->get_ref<std::string&>()), std::move(name->get_ref<std::string&>()),
                       Json::object()};
  // Absent args stay an empty object; args sent as null arrive as null.
  if (const auto args = message.find("args"); args != message.end()) parsed.args = std::move(*args);
  // Only the JSON value true counts; 1 or "true" leaves deliver false.
  if (const auto deliver = message.find("deliver"); deliver != message.end()) parsed.deliver = *deliver == true;
  return Result::ok(std::move(parsed));
}

namespace {

// A call with one JSON argument, which the engine parses on its fast path.
std::string shell_call_script(std::string_view function, std::string_view json) {
  constexpr std::string_view kShell = "window.mossfernShell.";
  std::string script;
  script.reserve(kShell.size() + function.size() + json.size() + 3);
  script.append(kShell).append(function).append("(").append(json).append(");");
  return script;
}

}  // namespace

std::string document_delivery_script(std::string_view ascii_answer) {
  return shell_call_script("__deliverRead", ascii_answer);
}

// A delivery that began with first = false would add to slices left by an earlier one, and the
// count check in the page would then reject the read.
std::string events_slice_script(std::string_view ascii_array, bool first) {
  return shell_call_script(first ? "__startEvents" : "__deliverEvents", ascii_array);
}

// For the answer {"json":{}} and 3 slices the argument is {"slices":3,"answer":{"json":{}}}. The
// page sets answer.json.events, so the answer needs an object under "json".
std::string sliced_document_delivery_script(std::string_view ascii_answer, std::size_t slices) {
  std::string wrapped = R"({"slices":)" + std::to_string(slices) + R"(,"answer":)";
  wrapped.reserve(wrapped.size() + ascii_answer.size() + 1);
  wrapped.append(ascii_answer).append("}");
  return shell_call_script("__deliverSlicedRead", wrapped);
}

// Compact output with non-ASCII text left as UTF-8. The replace handler puts U+FFFD for invalid
// bytes, where the default handler would throw and leave the call without this reply.
std::string answer_value(const Json& value) {
  return Json{{"ok", true}, {"value", value}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string answer_error(std::string_view error) {
  return Json{{"ok", false}, {"error", std::string(error)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mossfern::shell
