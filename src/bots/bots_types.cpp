/*
 * Puts the bots' two component types in the registry by name and ties settings names to fields of
 * ZUB_Bot.
 */
#include "bots/bots_types.h"

#include "bots/zub_ai.h"
#include "bots/zub_bot.h"
#include "platform/settings/settings.h"

void RegisterBotsTypes(kel::Registry& registry) {
  registry.Add<ZUB_AI>("ZUB_AI");
  // Without START_PNT the bot has no declared start, so that setting alone is marked required.
  registry.Add<ZUB_Bot>("ZUB_Bot", {
      kel::Setting("_START_PNT", &ZUB_Bot::START_PNT).Required(),
      kel::Setting("_AI", &ZUB_Bot::AI),
      kel::Setting("_ID", &ZUB_Bot::ID),
      kel::Setting("_FULL_PNT", &ZUB_Bot::FULL_PNT),
  });
}
