// Placeholder until the planner is built.
namespace planner {}
