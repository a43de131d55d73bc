#include "Simulator/Bus/DeviceModel.h"

#include <map>
#include <mutex>

namespace sim {
namespace {

struct FactoryTable {
  std::mutex lock;
  std::map<std::string, ModelFactory> factories;
};

FactoryTable& Factories() {
  static auto* table = new FactoryTable;  // registrations may run from static destructors
  return *table;
}

}  // namespace

bool RegisterModelFactory(const std::string& name, ModelFactory factory) {
  if (name.empty() || !factory) return false;
  FactoryTable& table = Factories();
  std::lock_guard guard(table.lock);
  return table.factories.emplace(name, std::move(factory)).second;
}

bool UnregisterModelFactory(const std::string& name) {
  FactoryTable& table = Factories();
  std::lock_guard guard(table.lock);
  return table.factories.erase(name) != 0;
}

ModelFactory FindModelFactory(const std::string& name) {
  FactoryTable& table = Factories();
  std::lock_guard guard(table.lock);
  auto it = table.factories.find(name);
  return it == table.factories.end() ? ModelFactory{} : it->second;
}

ModelRegistration::ModelRegistration(std::string name, ModelFactory factory)
    : m_name(std::move(name)), m_registered(RegisterModelFactory(m_name, std::move(factory))) {}

ModelRegistration::~ModelRegistration() {
  if (m_registered) UnregisterModelFactory(m_name);
}

}  // namespace sim
