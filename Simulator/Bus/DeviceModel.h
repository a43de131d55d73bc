// Device models and the factories that build them. A model places itself on the board when it
// is built (windows in the address space, ports, PCI functions) and is destroyed at power-off,
// after the board has taken all of that off the bus. Models register a factory under a type
// name; the board profile names the platform and module types to build at power-on.
//
//   static sim::ModelRegistration registration("MyPlatform", [](sim::LocalBoard& board) {
//     return std::make_unique<MyPlatform>(board);
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sim {

class LocalBoard;

class DeviceModel {
 public:
  virtual ~DeviceModel() = default;
};

// Builds a model on the board; null when it cannot.
using ModelFactory = std::function<std::unique_ptr<DeviceModel>(LocalBoard& board)>;

// False when the name is empty or taken.
bool RegisterModelFactory(const std::string& name, ModelFactory factory);
bool UnregisterModelFactory(const std::string& name);
// An empty function for an unknown name.
ModelFactory FindModelFactory(const std::string& name);

// Registers a factory for its own lifetime.
class ModelRegistration {
 public:
  ModelRegistration(std::string name, ModelFactory factory);
  ~ModelRegistration();
  ModelRegistration(const ModelRegistration&) = delete;
  ModelRegistration& operator=(const ModelRegistration&) = delete;
  bool registered() const { return m_registered; }

 private:
  std::string m_name;
  bool m_registered;
};

}  // namespace sim
