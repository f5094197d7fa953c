// Placeholder translation unit; the engine's sources join this library as they land.
namespace bramblet::calendar {
int engineVersion() { return 1; }
} // namespace bramblet::calendar
