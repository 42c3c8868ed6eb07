#include "sessioncore.h"

#include <dlfcn.h>

#include "gl/views.h"
#include "services/commandlist.h"
#include "services/filedialog.h"
#include "services/filetypes.h"
#include "services/viewhooks.h"

namespace
{

// Stand-ins for the editor's application and main window: plugins only
// hand them back to the host.
int g_hostApp;
int g_mainWidget;

// Withdraws the dialog's answer however the command ends.
class CWithdrawnAnswer
{
public:
    CWithdrawnAnswer() = default;
    CWithdrawnAnswer(const CWithdrawnAnswer&) = delete;
    CWithdrawnAnswer& operator=(const CWithdrawnAnswer&) = delete;
    ~CWithdrawnAnswer() { g_FileDialog.Answer(nullptr); }
};

} // namespace

CSessionCore::CSessionCore(CEditorViews& views) : mViews(views)
{
}

CSessionCore::~CSessionCore() = default;

void CSessionCore::Prepare(std::unique_ptr<CVekHostClient> client)
{
    // A server left from before goes ahead of the client it may still use.
    mServer.reset();
    mClient = std::move(client);
    mServer.emplace();
    mTranscript = CResolutionTranscript();
    mServer->SetObserver(&mTranscript);
}

void CSessionCore::AddSearchPath(std::string path)
{
    mServer->AddSearchPath(&path[0]);
}

bool CSessionCore::LoadModules(const char* configFile, PFN_VNX_PRINTF_VA sink)
{
    return mServer->Initialize(configFile, sink);
}

void CSessionCore::LoadModuleFile(const std::string& file)
{
    Str soname;
    soname = file.c_str();
    mServer->EnumerateInterfaces(soname);
}

void CSessionCore::AddHostClient()
{
    mServer->EnumerateBuiltinModule(mClient.get());
}

bool CSessionCore::Resolve()
{
    return mServer->Resolve(mClient.get());
}

std::vector<CLoadedPlugin> CSessionCore::FilledPlugins()
{
    return mClient->Plugins().FilledPlugins();
}

void CSessionCore::Init(const CLoadedPlugin& plugin)
{
    plugin.table->m_pfnVEKPlug_Init(&g_hostApp, &g_mainWidget);
}

std::vector<std::string> CSessionCore::CommandList(const CLoadedPlugin& plugin) const
{
    return SplitCommandList(plugin.table->m_pfnVEKPlug_GetCommandList());
}

void CSessionCore::AnswerNextDialog(const char* file)
{
    g_FileDialog.Answer(file);
}

void CSessionCore::Dispatch(const CLoadedPlugin& plugin, const char* command)
{
    vec_t vMin[3] = {0, 0, 0};
    vec_t vMax[3] = {0, 0, 0};
    plugin.table->m_pfnVEKPlug_Dispatch(command, vMin, vMax, false);
}

void CSessionCore::DispatchWithAnswer(const CLoadedPlugin& plugin, const char* command, const char* file)
{
    AnswerNextDialog(file);
    CWithdrawnAnswer withdrawn;
    Dispatch(plugin, command);
}

bool CSessionCore::Draw(std::string& error)
{
    return mViews.Redraw(error);
}

void CSessionCore::DropHooks()
{
    g_ViewHooks.DropAll();
}

void CSessionCore::Shutdown()
{
    mServer->Shutdown();
    mServer.reset();
    mClient.reset();
    g_FileTypes.Clear();
}

std::vector<std::string> CSessionCore::LoadedModuleFiles() const
{
    std::vector<std::string> files;
    if (mServer)
        for (const CVonexClientSlot* slot : mServer->GetClientSlots())
            if (slot->mpDLL)
                files.push_back(slot->mFileName.GetBuffer());
    return files;
}

void CSessionCore::AllowUntrustedModules(bool allow)
{
    mServer->AllowUntrustedModules(allow);
}

void CSessionCore::KeepModulesMapped()
{
    // A second reference that makes the loader keep the module mapped when
    // the server closes it.
    for (const CVonexClientSlot* slot : mServer->GetClientSlots())
        if (slot->mpDLL)
            dlopen(slot->mFileName.GetBuffer(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

CModuleCensus CSessionCore::Census()
{
    return TakeCensus(*mServer);
}

std::vector<std::string> CSessionCore::ExplainResolution(const CModuleCensus& before, const CExplainRequest& request)
{
    return ::ExplainResolution(*mServer, before, mTranscript, request);
}

void CSessionCore::DumpActiveClients(PFN_VNX_PRINTF_VA sink)
{
    PFN_VNX_PRINTF_VA before = mServer->Get_Vnx_Printf();
    Set_Vnx_Printf(sink);
    mServer->DumpActiveClients();
    Set_Vnx_Printf(before);
}
