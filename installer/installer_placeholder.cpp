// Placeholder until the installer is built.
namespace installer {}
