/*
 * Collects the options that modules declare in three maps, one each for flags, valued options and
 * commands. Each Declare call turns its call site into text, has CheckFree vet the name, and only
 * then stores the entry, so a refused name changes nothing.
 */
#include "platform/app/app_extensions.h"

#include "platform/app/options.h"
#include "platform/scene/registry.h"

namespace kel {

void AppExtensions::CheckFree(const std::string& name, const std::string& where) const {
  // The size test refuses a bare "--", which the prefix test alone would let through; "--a" is the
  // shortest form accepted.
  if (name.size() < 3 || name.rfind("--", 0) != 0)
    throw RegistrationError("option \"" + name + "\" (at " + where + ") does not begin with \"--\" and a name");
  if (app::IsBuiltInOption(name))
    throw RegistrationError("option \"" + name + "\" (at " + where + ") is one of the program's own options");
  // Every insertion passes through this check, so a name sits in at most one map and at most one
  // of these lookups sets the pointer.
  const std::string* first = nullptr;
  if (const auto it = _flags.find(name); it != _flags.end()) first = &it->second.where;
  if (const auto it = _values.find(name); it != _values.end()) first = &it->second.where;
  if (const auto it = _commands.find(name); it != _commands.end()) first = &it->second.where;
  if (first) throw RegistrationError("option \"" + name + "\" is declared twice: at " + *first + " and at " + where);
}

void AppExtensions::DeclareFlag(const std::string& flag, const std::string& help, SourcePlace where) {
  const std::string place = Where(where);
  CheckFree(flag, place);
  _flags[flag] = Flag{help, place};
}

void AppExtensions::DeclareValue(const std::string& option, const std::string& value, const std::string& help,
                                 ValueCheck check, SourcePlace where) {
  const std::string place = Where(where);
  CheckFree(option, place);
  _values[option] = Value{value, help, std::move(check), place};
}

void AppExtensions::DeclareCommand(const std::string& flag, const std::string& args, const std::string& help,
                                   CommandRun run, SourcePlace where) {
  const std::string place = Where(where);
  CheckFree(flag, place);
  _commands[flag] = Command{args, help, std::move(run), place};
}

}  // namespace kel
