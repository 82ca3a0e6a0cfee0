#pragma once
// One call of a page command: a name, its argument object and an answer channel that is
// answered exactly once, with a JSON value or an error text.
#include <memory>
#include <string>

#include "mossfern/json.hpp"

namespace mossfern {

class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(const Json& value) = 0;
  virtual void reject(const std::string& error) = 0;
};

struct CommandCall {
  std::string name;
  Json args;  // the argument object as sent by the page
  std::shared_ptr<Responder> responder;
};

}  // namespace mossfern
