#  include <Vorlane/Classes/game/Unit.h>
