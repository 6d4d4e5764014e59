// The reader of a Quillmeter behind its Wi-Fi module (QuillmeterTCPIP): one
// TCP connection to the module's numeric IP address (port of the TCP/IP link
// settings, 10002), "QT" / "x" to start and stop the stream, and on its
// thread timed reads of what the socket holds into the raw ring buffer,
// POST30 decoding and plug-in notification. No data for 10000 ms, or a
// connection the module closed, ends the acquisition with the
// no-incoming-data flag set.
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/samplepacket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

class QuillmeterTCPIP;

class QuillmeterTCPIPReader : public DeviceReader {
 public:
  typedef boost::shared_ptr<boost::asio::ip::tcp::socket> SocketPtr;

  QuillmeterTCPIPReader();
  // Joins a running thread, then releases the socket before its I/O
  // context; sends nothing.
  ~QuillmeterTCPIPReader() override;

  // Connects within 1500 ms; false (logged) for a path that is not a
  // numeric IPv4 or IPv6 address.
  bool open() override;
  bool run() override;
  // Joins the thread, sends "x", waits 500 ms and closes the connection;
  // the reader is closed then (open() connects again).
  bool stop() override;
  bool close() override;
  bool setSensorDevice(SensorDevice* pDevice) override;
  SensorDevice* getSensorDevice() override;
  // The socket's native handle; null before the first open.
  void* getDeviceHandle() override;
  // Reconnects to the module on a separate connection; false when the
  // device is not a QuillmeterTCPIP or the module did not answer.
  bool reset() override;
  void dataReaderThread() override;

  void writeDataToDecodedBuffers();

  QuillmeterTCPIP* mSensorDevice;
  boost::asio::io_context mIoService;
  SocketPtr mSocket;
  QuillmeterExtractorBase mExtractor;
  boost::posix_time::ptime mLastDataTime;

  static const unsigned sConnectTimeOutMs = 1500;
  static const unsigned sReadDeadlineMs = 4000;
  static const unsigned sResetTimeOutMs = 2000;
  // Reads in a row before decoding while the stream keeps up.
  static const unsigned sMaxReadsBeforeDecoding = 16;
};
